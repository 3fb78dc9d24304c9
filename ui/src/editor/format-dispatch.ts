// Running a formatting command in a view, and telling the page what formatting the selection has.
// Something inside the view (an active table cell) may take the formatting in its place.
import type { EditorView } from '@codemirror/view';
import { type FormatCommand, formatCommand, type FormatMarks, formatMarks } from '../format';

/** The window event that carries the formatting state (its detail) to the toolbar. */
export const FORMAT_CHANGED_EVENT = 'tw-editor-format-changed';

/** What formatting goes to instead of the view's own selection. */
export interface FormatTarget {
  apply(command: FormatCommand): void;
  marks(): FormatMarks;
  /** Called once the target is replaced or cleared. */
  release(): void;
}

const targets = new WeakMap<EditorView, FormatTarget>();

/** Makes `target` the view's formatting target; null makes the view itself the target again. */
export function setFormatTarget(view: EditorView, target: FormatTarget | null): void {
  const previous = targets.get(view);
  if (previous === target) {
    return;
  }
  if (target) {
    targets.set(view, target);
  } else {
    targets.delete(view);
  }
  previous?.release();
}

/** The view's formatting target other than itself, if any. */
export function formatTargetOf(view: EditorView): FormatTarget | null {
  return targets.get(view) ?? null;
}

/** The formatting state the toolbar shows: the target's, else that of the view's selection. */
function currentFormatMarks(view: EditorView): FormatMarks {
  try {
    return targets.get(view)?.marks() ?? formatMarks(view.state);
  } catch (error) {
    console.error('[format] state query failed', error);
    return {};
  }
}

/** Sends the current formatting state. */
export function broadcastFormat(view: EditorView): void {
  window.dispatchEvent(new CustomEvent<FormatMarks>(FORMAT_CHANGED_EVENT, { detail: currentFormatMarks(view) }));
}

/** Runs a command: nothing while read-only; otherwise applies it to the target, or focuses the editor and applies it there, and broadcasts. */
export function runFormat(view: EditorView, command: FormatCommand): boolean {
  if (view.state.readOnly) {
    return false;
  }
  const target = targets.get(view);
  if (target) {
    target.apply(command);
  } else {
    view.focus();
    const spec = formatCommand(view.state, command);
    if (spec) {
      view.dispatch(view.state.update({ ...spec, scrollIntoView: true, userEvent: 'input.format' }));
    }
  }
  broadcastFormat(view);
  return true;
}
