// The small editor of one table cell: Markdown without its key bindings, history, the cell-mode
// preview, wrapping, the outer editor's read-only state and the cell's own keys.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import type { LanguageSupport } from '@codemirror/language';
import { EditorState, type Extension } from '@codemirror/state';
import { type Command, EditorView, keymap, type ViewUpdate } from '@codemirror/view';
import { alignmentParser } from '../editor/alignment-parser';
import { compositionWatcher } from '../editor/composition';
import { mathParser } from '../editor/math-parser';
import { openLink } from '../editor/dom-handlers';
import type { PreviewOptions } from '../editor/preview-builder';
import type { FormatCommand } from '../format';
import { t } from '../i18n';
import { cellPreview } from './cell-preview';

export interface CellEditorHooks {
  /** `Enter`: the table is finished. */
  finish(view: EditorView): void;
  /** A formatting shortcut. */
  format(view: EditorView, command: FormatCommand): void;
  /** Every update of the cell's view. */
  update(update: ViewUpdate): void;
}

let language: LanguageSupport | null = null;

/** One language for every cell: building a parser configuration per cell would be wasted. */
function cellLanguage(): LanguageSupport {
  language ??= markdown({ base: markdownLanguage, extensions: [alignmentParser, mathParser], addKeymap: false });
  return language;
}

/** True while an input method composes: line-break keys then belong to it. */
function composing(view: EditorView): boolean {
  return view.composing || view.compositionStarted;
}

const lineBreak: Command = (view) => {
  if (composing(view)) {
    return false;
  }
  view.dispatch(view.state.replaceSelection('\n'), { scrollIntoView: true, userEvent: 'input' });
  return true;
};

function cellKeys(hooks: CellEditorHooks): Extension {
  const format =
    (command: FormatCommand): Command =>
    (view) => {
      hooks.format(view, command);
      return true;
    };
  return keymap.of([
    { key: 'Mod-b', run: format({ type: 'bold' }) },
    { key: 'Mod-i', run: format({ type: 'italic' }) },
    { key: 'Mod-u', run: format({ type: 'underline' }) },
    { key: 'Mod-Shift-x', run: format({ type: 'strike' }) },
    {
      key: 'Enter',
      run: (view) => {
        if (composing(view)) {
          return false;
        }
        hooks.finish(view);
        return true;
      },
      shift: lineBreak,
    },
    ...historyKeymap,
    // Enter is the cell's own; the default one would act during a composition.
    ...defaultKeymap.filter((binding) => binding.key !== 'Enter'),
  ]);
}

/** Creates a cell's editor in `parent` with `text`. */
export function createCellEditor(
  parent: HTMLElement,
  text: string,
  options: Pick<PreviewOptions, 'readOnly' | 'imageWidget'>,
  hooks: CellEditorHooks,
): EditorView {
  return new EditorView({
    parent,
    state: EditorState.create({
      doc: text,
      extensions: [
        cellLanguage(),
        history(),
        cellPreview({ readOnly: options.readOnly, imageWidget: options.imageWidget }),
        EditorView.lineWrapping,
        EditorView.contentAttributes.of({ 'aria-label': t('表格单元格') }),
        EditorState.readOnly.of(options.readOnly),
        EditorView.editable.of(!options.readOnly),
        cellKeys(hooks),
        // In reading mode links open, as they do in the note's own text.
        EditorView.domEventHandlers({ click: (event, view) => (view.state.readOnly && event.button === 0 ? openLink(view, event) : false) }),
        compositionWatcher,
        EditorView.updateListener.of((update) => hooks.update(update)),
      ],
    }),
  });
}
