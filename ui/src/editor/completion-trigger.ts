// Typing opens the completion list only where one of its sources has something to offer (a
// slash command, an HTML tag). Asking the sources after every keystroke, as CodeMirror does by
// itself, costs each keystroke a second editor update when, almost always, nothing answers.
import { CompletionContext, type CompletionSource, completionStatus, startCompletion } from '@codemirror/autocomplete';
import type { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** True when a completion source answers at `pos`, or may (it answers later). */
export function completionOffered(state: EditorState, pos: number): boolean {
  const context = new CompletionContext(state, pos, false);
  return state.languageDataAt<CompletionSource>('autocomplete', pos).some((source) => source(context) !== null);
}

/** Starts the completion after typing that a source answers; use with `activateOnTyping: false`. */
export const completionTrigger = EditorView.updateListener.of((update) => {
  if (!update.docChanged || completionStatus(update.state) !== null || !update.transactions.some((tr) => tr.isUserEvent('input.type'))) {
    return;
  }
  const { main } = update.state.selection;
  if (main.empty && completionOffered(update.state, main.head)) {
    const view = update.view;
    queueMicrotask(() => startCompletion(view));
  }
});
