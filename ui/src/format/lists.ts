// The list commands: to-do, bullet and numbered lists toggled line by line.
import { EditorSelection, type ChangeSpec, type EditorState, type TransactionSpec } from '@codemirror/state';
import { selectedLines } from './text-rules';

export type ListKind = 'todo' | 'ul' | 'ol';

const TASK = /^[-*+][ \t]+\[[ xX]\][ \t]/;
const BULLET = /^[-*+][ \t]+/;
const ORDERED = /^\d+[.)][ \t]+/;
/** The prefix of a quote or callout line, optionally after a list marker or task box, `\>` counting as `>`. */
const QUOTED = /^(?:(?:[-*+]|\d+[.)])[ \t]+(?:\[[ xX]\][ \t]*)?)?(?:\\?>[ \t]*)+(?:\[![^\]\n]*\][ \t]*)?/;

/** How many characters of a line's text (after its indentation) a list command replaces, and by what. */
function relist(kind: ListKind, rest: string, n: number): { cut: number; insert: string } {
  const task = TASK.exec(rest);
  const bullet = task ? null : BULLET.exec(rest);
  const ordered = task || bullet ? null : ORDERED.exec(rest);
  const marker = task ?? bullet ?? ordered;
  const cut = marker ? marker[0].length : 0;
  switch (kind) {
    case 'todo':
      if (!task) {
        const quoted = QUOTED.exec(rest);
        if (quoted) {
          return { cut: quoted[0].length, insert: '- [ ] ' };
        }
      }
      return task ? { cut, insert: '' } : { cut, insert: '- [ ] ' };
    case 'ul':
      return bullet ? { cut, insert: '' } : { cut, insert: '- ' };
    case 'ol':
      return ordered ? { cut, insert: '' } : { cut, insert: `${n}. ` };
  }
}

export function toggleList(state: EditorState, kind: ListKind): TransactionSpec | null {
  const main = state.selection.main;
  const { first, last } = selectedLines(state, main.from, main.to);
  const changes: ChangeSpec[] = [];
  // Per changed line: its old extent, and where its new list prefix starts and how long it is.
  const edited: { from: number; to: number; prefixFrom: number; prefixLength: number }[] = [];
  for (let number = first; number <= last; number++) {
    const line = state.doc.line(number);
    const indent = /^[ \t]*/.exec(line.text)![0].length;
    const rest = line.text.slice(indent);
    const { cut, insert } = relist(kind, rest, number - first + 1);
    if (cut === 0 && insert === '') {
      continue;
    }
    const from = line.from + indent;
    changes.push({ from, to: from + cut, insert });
    edited.push({ from: line.from, to: line.to, prefixFrom: from, prefixLength: insert.length });
  }
  if (changes.length === 0) {
    return null;
  }
  const set = state.changes(changes);
  // Positions on a changed line land no earlier than after its new list prefix.
  const place = (pos: number): number => {
    const mapped = set.mapPos(pos, 1);
    const line = edited.find((entry) => entry.from <= pos && pos <= entry.to);
    return line ? Math.max(mapped, set.mapPos(line.prefixFrom, -1) + line.prefixLength) : mapped;
  };
  return {
    changes: set,
    selection: EditorSelection.create(
      state.selection.ranges.map((range) => EditorSelection.range(place(range.anchor), place(range.head))),
      state.selection.mainIndex,
    ),
  };
}
