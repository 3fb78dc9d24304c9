// Read-only editing: the state and the view refuse edits, and a filter drops document changes
// unless they are external updates (the note changed elsewhere).
import { Annotation, EditorState, type Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';

/** Marks a transaction that replaces the text with the note's text from outside the editor. */
export const externalUpdate = Annotation.define<boolean>();

export function readOnlyMode(readOnly: boolean): Extension {
  return [EditorState.readOnly.of(readOnly), EditorView.editable.of(!readOnly)];
}

export const readOnlyFilter = EditorState.transactionFilter.of((tr) =>
  tr.docChanged && tr.startState.readOnly && !tr.annotation(externalUpdate) ? [] : tr,
);
