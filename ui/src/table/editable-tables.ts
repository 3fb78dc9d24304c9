// The editable tables of the live editor: a state field replacing every top-level table (and its
// metadata comment) by a table widget, and the rules that hand formatting back to the editor.
import { syntaxTree } from '@codemirror/language';
import { type EditorState, type Extension, RangeSet, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { broadcastFormat, formatTargetOf, setFormatTarget } from '../editor/format-dispatch';
import { type TableOptions, tablePositions } from './table-controller';
import { delimiterRowIndex, tableRanges } from './table-ranges';
import { TableWidget } from './table-widget';

/** Presses here leave an active cell the formatting target: the toolbar and its detached pop-up. */
const TOOLBAR = '.tw-md-tb, .tw-md-tb__pop--portal';

function tableDecorations(state: EditorState, options: TableOptions): DecorationSet {
  try {
    return Decoration.set(
      tableRanges(state).map((range) =>
        Decoration.replace({
          widget: new TableWidget({ ...range, text: state.sliceDoc(range.from, range.to), options }),
          block: true,
        }).range(range.from, range.to),
      ),
    );
  } catch (error) {
    console.error('[livePreview] decoration build failed', error);
    return Decoration.none;
  }
}

/**
 * A cell stops being the formatting target when the editor itself takes the focus, or on a press
 * outside the editor other than on the toolbar (presses on the editor's own text clear it there).
 */
const targetRules = ViewPlugin.fromClass(
  class {
    constructor(readonly view: EditorView) {
      document.addEventListener('pointerdown', this.press, true);
    }

    readonly press = (event: Event) => {
      const element = event.target instanceof Element ? event.target : null;
      if (!formatTargetOf(this.view) || (element && (element.closest(TOOLBAR) || this.view.contentDOM.contains(element)))) {
        return;
      }
      setFormatTarget(this.view, null);
      broadcastFormat(this.view);
    };

    update(update: ViewUpdate): void {
      if (update.focusChanged && update.view.hasFocus) {
        setFormatTarget(update.view, null);
      }
    }

    destroy(): void {
      document.removeEventListener('pointerdown', this.press, true);
    }
  },
);

/** Editable tables; cells are read-only when `options.readOnly` is. */
export function editableTables(options: TableOptions): Extension {
  const field = StateField.define<DecorationSet>({
    create: (state) => tableDecorations(state, options),
    update: (value, tr) => {
      if (tr.docChanged) {
        return tableDecorations(tr.state, options);
      }
      if (syntaxTree(tr.state) === syntaxTree(tr.startState)) {
        return value;
      }
      // The parse moved on; the tables are most often the same, and keeping the very same set
      // spares the editor comparing them all.
      const next = tableDecorations(tr.state, options);
      return RangeSet.eq([value], [next]) ? value : next;
    },
    provide: (self) => [EditorView.decorations.from(self), EditorView.atomicRanges.of((view) => view.state.field(self, false) ?? Decoration.none)],
  });
  return [delimiterRowIndex, tablePositions, field, targetRules];
}
