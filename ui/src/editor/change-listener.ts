// Reports edits to the page and broadcasts the formatting state. While an input method composes,
// the report waits for the committed text. A report carries the editor's text object and the
// changes since the last report, so no one has to build the whole note's string on every key.
import { type ChangeSet, type Extension, Facet, type Text } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { compositionEnded } from './composition';
import { broadcastFormat } from './format-dispatch';

/** A document change as reported: the new text and the changes from `startText` to it. */
export interface TextChange {
  text: Text;
  changes: ChangeSet;
  startText: Text;
}

export interface ChangeHandlers {
  /** Called after a document change (once an input method has committed). */
  onText(change: TextChange): void;
}

export const changeHandlers = Facet.define<ChangeHandlers, ChangeHandlers | null>({
  combine: (values) => values[values.length - 1] ?? null,
});

const pendingBroadcast = new WeakMap<EditorView, number>();
// Changes not reported yet, while an input method composes.
const pendingReport = new WeakMap<EditorView, { changes: ChangeSet; startText: Text }>();

function scheduleBroadcast(view: EditorView): void {
  if (pendingBroadcast.has(view)) {
    return;
  }
  pendingBroadcast.set(
    view,
    requestAnimationFrame(() => {
      pendingBroadcast.delete(view);
      broadcastFormat(view);
    }),
  );
}

export function changeListener(): Extension {
  return EditorView.updateListener.of((update) => {
    const view = update.view;
    const ended = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(compositionEnded)));
    if (update.docChanged || (ended && pendingReport.has(view))) {
      const earlier = pendingReport.get(view);
      const change = earlier
        ? { changes: update.docChanged ? earlier.changes.compose(update.changes) : earlier.changes, startText: earlier.startText }
        : { changes: update.changes, startText: update.startState.doc };
      if (view.composing) {
        pendingReport.set(view, change);
      } else {
        pendingReport.delete(view);
        update.state.facet(changeHandlers)?.onText({ text: update.state.doc, ...change });
      }
    }
    if (update.docChanged || update.selectionSet || update.focusChanged) {
      scheduleBroadcast(update.view);
    }
  });
}
