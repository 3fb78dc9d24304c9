// The heading command: set or remove the heading level of the selected lines.
import type { ChangeSpec, EditorState, TransactionSpec } from '@codemirror/state';
import { containerPrefixLength, lineHeading } from './block-lines';
import { selectedLines } from './text-rules';

const ATX_MARKER = /^#{1,6}(?:[ \t]+|$)/;
const CLOSING_SEQUENCE = /[ \t]+#+[ \t]*$/;

export function setHeading(state: EditorState, level: number): TransactionSpec | null {
  const main = state.selection.main;
  const { first, last } = selectedLines(state, main.from, main.to);
  const changes: ChangeSpec[] = [];
  const removedUnderlines = new Set<number>();
  for (let number = first; number <= last; number++) {
    const line = state.doc.line(number);
    const heading = lineHeading(state, line);
    if (heading === null) {
      continue;
    }
    if (heading.setext) {
      const underline = state.doc.lineAt(heading.setext.to);
      if (underline.number === number) {
        continue;
      }
      if (!removedUnderlines.has(underline.from)) {
        removedUnderlines.add(underline.from);
        changes.push({ from: underline.from - 1, to: underline.to });
      }
    }
    const prefix = containerPrefixLength(line.text);
    const rest = line.text.slice(prefix);
    const marker = ATX_MARKER.exec(rest)?.[0] ?? '';
    const insert = level > 0 ? '#'.repeat(level) + ' ' : '';
    if (marker !== insert) {
      changes.push({ from: line.from + prefix, to: line.from + prefix + marker.length, insert });
    }
    if (heading.level > 0 && !heading.setext) {
      const closing = CLOSING_SEQUENCE.exec(rest.slice(marker.length));
      if (closing) {
        changes.push({ from: line.to - closing[0].length, to: line.to });
      }
    }
  }
  if (changes.length === 0) {
    return null;
  }
  const set = state.changes(changes);
  return { changes: set, selection: state.selection.map(set) };
}
