// Test helpers: editor states written as text with the selection marked, and back.
import { ensureSyntaxTree } from '@codemirror/language';
import { EditorSelection, EditorState, type Extension, type TransactionSpec } from '@codemirror/state';
import { markdownSupport } from '../editor/markdown-language';

/** A state of `marked`, where ‸ is the caret, or « and » bound the selection. */
export function stateOf(marked: string, extensions: Extension[] = []): EditorState {
  let doc = marked;
  let selection = EditorSelection.cursor(0);
  const caret = doc.indexOf('‸');
  if (caret >= 0) {
    doc = doc.slice(0, caret) + doc.slice(caret + 1);
    selection = EditorSelection.cursor(caret);
  } else if (doc.includes('«')) {
    const from = doc.indexOf('«');
    doc = doc.replace('«', '');
    const to = doc.indexOf('»');
    doc = doc.replace('»', '');
    selection = EditorSelection.range(from, to);
  }
  const state = EditorState.create({ doc, selection, extensions: [markdownSupport(), ...extensions] });
  // The parse may stop early on a busy machine; finish it and take it into a state.
  ensureSyntaxTree(state, state.doc.length, 5000);
  return state.update({}).state;
}

/** The text of a state with its main selection marked as in `stateOf`. */
export function marked(state: EditorState): string {
  const { from, to } = state.selection.main;
  const doc = state.doc.toString();
  if (from === to) {
    return doc.slice(0, from) + '‸' + doc.slice(from);
  }
  return doc.slice(0, from) + '«' + doc.slice(from, to) + '»' + doc.slice(to);
}

/** Applies a transaction spec (null leaves the state as it was) and marks the result. */
export function applied(state: EditorState, spec: TransactionSpec | null): string {
  return marked(spec ? state.update(spec).state : state);
}
