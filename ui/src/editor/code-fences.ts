// Fenced code blocks found by a line scan: an opening fence of three or more backticks or tildes,
// closed by a later line of at least as many of the same character; an unclosed block runs to the end.
import type { EditorState, Text } from '@codemirror/state';
import { derivedFromIndex, lineIndexField } from './line-index';

const OPEN = /^([ \t]*)(`{3,}|~{3,})[ \t]*([^\s`]*)(?:[ \t]+[^`]*)?$/;
const CLOSE = /^[ \t]*(`{3,}|~{3,})[ \t]*$/;

export interface CodeFenceBlock {
  /** 1-based line numbers; `closeLine` is null for an unclosed block. */
  openLine: number;
  closeLine: number | null;
  /** The language word of the opening fence, as written. */
  language: string;
  /** The opening fence line's indentation and fence characters. */
  fence: string;
}

/** True for a line that could open or close a fence. */
export function mayBeFence(text: string): boolean {
  return OPEN.test(text) || CLOSE.test(text);
}

/** Pairs fence lines (1-based numbers, ascending) into blocks. */
export function pairCodeFences(doc: Text, fenceLines: readonly number[]): CodeFenceBlock[] {
  const blocks: CodeFenceBlock[] = [];
  let open: { line: number; char: string; length: number; language: string; fence: string } | null = null;
  for (const number of fenceLines) {
    const text = doc.line(number).text;
    if (open) {
      const close = CLOSE.exec(text);
      if (close && close[1]![0] === open.char && close[1]!.length >= open.length) {
        blocks.push({ openLine: open.line, closeLine: number, language: open.language, fence: open.fence });
        open = null;
      }
      continue;
    }
    const start = OPEN.exec(text);
    if (start) {
      open = { line: number, char: start[2]![0]!, length: start[2]!.length, language: start[3]!, fence: start[1]! + start[2]! };
    }
  }
  if (open) {
    blocks.push({ openLine: open.line, closeLine: null, language: open.language, fence: open.fence });
  }
  return blocks;
}

/** The incremental index of candidate fence lines the editor installs. */
export const codeFenceIndex = lineIndexField((text) => (text.includes('```') || text.includes('~~~')) && mayBeFence(text));

const pairedFences = derivedFromIndex(codeFenceIndex, pairCodeFences);

/** The code blocks of a state, from its fence index when installed, else by a full scan. */
export function codeFenceBlocks(state: EditorState): readonly CodeFenceBlock[] {
  const paired = pairedFences(state);
  if (paired) {
    return paired;
  }
  const lines: number[] = [];
  for (let number = 1; number <= state.doc.lines; number++) {
    if (mayBeFence(state.doc.line(number).text)) {
      lines.push(number);
    }
  }
  return pairCodeFences(state.doc, lines);
}

/** The last line of a block (its closing fence, or the note's last line). */
export function blockEndLine(doc: Text, block: CodeFenceBlock): number {
  return block.closeLine ?? doc.lines;
}

/** The block holding a line (fence lines included), by binary search over blocks in order. */
export function blockAtLine(doc: Text, blocks: readonly CodeFenceBlock[], line: number): CodeFenceBlock | null {
  let low = 0;
  let high = blocks.length - 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    const block = blocks[mid]!;
    if (line < block.openLine) {
      high = mid - 1;
    } else if (line > blockEndLine(doc, block)) {
      low = mid + 1;
    } else {
      return block;
    }
  }
  return null;
}
