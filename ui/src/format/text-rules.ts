// Line notions shared by the formatting commands: selected lines, block prefixes, format ranges.
import type { EditorState, SelectionRange } from '@codemirror/state';

/** Optional indentation, quote markers with an optional callout marker, then a heading or list marker. */
const BLOCK_PREFIX =
  /^[ \t]*(?:(?:>[ \t]*)+(?:\[![^\]\n]*\][ \t]*)?)?(?:#{1,6}[ \t]+|(?:[-+*]|\d+[.)])[ \t]+(?:\[[ xX]\][ \t]*)?)?/;

/** Length of a line's block prefix. */
export function blockPrefixLength(lineText: string): number {
  return BLOCK_PREFIX.exec(lineText)?.[0].length ?? 0;
}

/** True when the character at `index` is preceded by an odd number of backslashes. */
export function isEscaped(text: string, index: number): boolean {
  let slashes = 0;
  for (let i = index - 1; i >= 0 && text[i] === '\\'; i--) {
    slashes++;
  }
  return slashes % 2 === 1;
}

/** First and last 1-based line of a range; a range ending at a line start leaves that line out. */
export function selectedLines(state: EditorState, from: number, to: number): { first: number; last: number } {
  const first = state.doc.lineAt(from).number;
  let last = state.doc.lineAt(to).number;
  if (to > from && last > first && state.doc.line(last).from === to) {
    last--;
  }
  return { first, last };
}

export interface Span {
  from: number;
  to: number;
}

/** The part of a selection that formatting applies to (block prefixes left out on one line). */
export function formatRange(state: EditorState, range: SelectionRange | Span): Span {
  const from = Math.min(range.from, range.to);
  const to = Math.max(range.from, range.to);
  const line = state.doc.lineAt(from);
  const bodyStart = line.from + blockPrefixLength(line.text);
  if (from === to) {
    return from < bodyStart ? { from: bodyStart, to: bodyStart } : { from, to };
  }
  if (state.doc.lineAt(to).number !== line.number) {
    return { from, to };
  }
  const start = Math.max(from, bodyStart);
  return { from: start, to: Math.max(to, start) };
}

/** A text split into leading white space, body and trailing white space. */
export function splitBody(text: string): { lead: string; body: string; trail: string } {
  const lead = /^\s*/.exec(text)![0];
  if (lead.length === text.length) {
    return { lead, body: '', trail: '' };
  }
  const trail = /\s*$/.exec(text)![0];
  return { lead, body: text.slice(lead.length, text.length - trail.length), trail };
}
