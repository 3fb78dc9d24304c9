// The editable tables of the live editor: a state field replacing every top-level table (and its
// metadata comment) by a table widget, and the rules that hand formatting back to the editor.
import { syntaxTree } from '@codemirror/language';
import { type ChangeDesc, type EditorState, type Extension, RangeSet, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { broadcastFormat, formatTargetOf, setFormatTarget } from '../editor/format-dispatch';
import { type TableInfo, type TableOptions, tablePositions } from './table-controller';
import { editKeepsTables } from './table-edit-scope';
import { delimiterRowIndex, tableRanges } from './table-ranges';
import { TableWidget } from './table-widget';

/** Presses here leave an active cell the formatting target: the toolbar and its detached pop-up. */
const TOOLBAR = '.tw-md-tb, .tw-md-tb__pop--portal';

/** The table decorations and how much of the text the tree they were found in covered. */
interface Tables {
  decorations: DecorationSet;
  parsed: number;
}

const tableDecoration = (table: TableInfo) => Decoration.replace({ widget: new TableWidget(table), block: true }).range(table.from, table.to);

function findTables(state: EditorState, options: TableOptions): Tables {
  const parsed = syntaxTree(state).length;
  try {
    return { decorations: Decoration.set(tableRanges(state).map((range) => tableDecoration({ ...range, text: state.sliceDoc(range.from, range.to), options }))), parsed };
  } catch (error) {
    console.error('[livePreview] decoration build failed', error);
    return { decorations: Decoration.none, parsed };
  }
}

/** The same tables where an edit that kept them moved them; widgets carry their position, so they are made anew. */
function moveTables(tables: Tables, changes: ChangeDesc): Tables {
  const moved = [];
  for (const cursor = tables.decorations.iter(); cursor.value; cursor.next()) {
    const { table } = cursor.value.spec.widget as TableWidget;
    moved.push(tableDecoration({ ...table, from: changes.mapPos(cursor.from, 1), to: changes.mapPos(cursor.to, -1) }));
  }
  return { decorations: Decoration.set(moved), parsed: changes.mapPos(tables.parsed) };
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
  const field = StateField.define<Tables>({
    create: (state) => findTables(state, options),
    update: (value, tr) => {
      if (tr.docChanged) {
        return editKeepsTables(tr, value.decorations) ? moveTables(value, tr.changes) : findTables(tr.state, options);
      }
      // Parsing the same text further only finds tables where it had not reached.
      if (syntaxTree(tr.state) === syntaxTree(tr.startState) || syntaxTree(tr.state).length <= value.parsed) {
        return value;
      }
      // The tables are most often the same, and keeping the very same set spares the editor
      // comparing them all.
      const next = findTables(tr.state, options);
      return RangeSet.eq([value.decorations], [next.decorations]) ? { ...value, parsed: next.parsed } : next;
    },
    provide: (self) => [
      EditorView.decorations.from(self, (tables) => tables.decorations),
      EditorView.atomicRanges.of((view) => view.state.field(self, false)?.decorations ?? Decoration.none),
    ],
  });
  return [delimiterRowIndex, tablePositions, field, targetRules];
}
