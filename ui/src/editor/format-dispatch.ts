// Running a formatting command in a view, and telling the page what formatting the selection has.
import type { EditorView } from '@codemirror/view';
import { type FormatCommand, formatCommand, type FormatMarks, formatMarks } from '../format';

/** The window event that carries the formatting state (its detail) to the toolbar. */
export const FORMAT_CHANGED_EVENT = 'tw-editor-format-changed';

/** Sends the formatting state of the view's selection. */
export function broadcastFormat(view: EditorView): void {
  let marks: FormatMarks;
  try {
    marks = formatMarks(view.state);
  } catch (error) {
    console.error('[format] state query failed', error);
    marks = {};
  }
  window.dispatchEvent(new CustomEvent<FormatMarks>(FORMAT_CHANGED_EVENT, { detail: marks }));
}

/** Runs a command: nothing while read-only; otherwise focuses the editor, applies it and broadcasts. */
export function runFormat(view: EditorView, command: FormatCommand): boolean {
  if (view.state.readOnly) {
    return false;
  }
  view.focus();
  const spec = formatCommand(view.state, command);
  if (spec) {
    view.dispatch(view.state.update({ ...spec, scrollIntoView: true, userEvent: 'input.format' }));
  }
  broadcastFormat(view);
  return true;
}
