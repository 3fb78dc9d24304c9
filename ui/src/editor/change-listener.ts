// Reports edits to the page and broadcasts the formatting state. While an input method composes,
// the report waits for the committed text.
import { type Extension, Facet } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { compositionEnded } from './composition';
import { broadcastFormat } from './format-dispatch';

export interface ChangeHandlers {
  /** Called with the full text after a change; the editor leaves out texts equal to the last one reported or received. */
  onText(text: string): void;
}

export const changeHandlers = Facet.define<ChangeHandlers, ChangeHandlers | null>({
  combine: (values) => values[values.length - 1] ?? null,
});

const pendingBroadcast = new WeakMap<EditorView, number>();
const pendingReport = new WeakSet<EditorView>();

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
      if (view.composing) {
        pendingReport.add(view);
      } else {
        pendingReport.delete(view);
        update.state.facet(changeHandlers)?.onText(update.state.doc.toString());
      }
    }
    if (update.docChanged || update.selectionSet || update.focusChanged) {
      scheduleBroadcast(update.view);
    }
  });
}
