// Drafts travel as CodeMirror's text objects: immutable, sharing structure between versions, so
// keeping and comparing them costs what changed, not the note's length.
import { Text } from '@codemirror/state';

/** The text object of a string, split into lines at every kind of line break as the editor does. */
export function textOf(text: string): Text {
  return Text.of(text.split(/\r\n?|\n/));
}
