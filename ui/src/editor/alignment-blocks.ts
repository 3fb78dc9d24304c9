// Alignment blocks: a `<div align="…">` line, the lines it aligns, and a `</div>` line; blocks nest.
import type { EditorState, Text } from '@codemirror/state';
import { derivedFromIndex, indexedLineNumbers, lineIndexField } from './line-index';

export type Alignment = 'left' | 'center' | 'right';

const OPEN_LINE = /^<div\s+align=(["'])(left|center|right)\1(?:\s+style=(["'])[^"'\n]*\3)?\s*>$/i;
const CLOSE_LINE = /^<\/div>$/i;

/** The alignment an opening boundary line names, `close` for `</div>`, null for any other line. */
export function alignmentBoundary(lineText: string): Alignment | 'close' | null {
  const trimmed = lineText.trim();
  if (CLOSE_LINE.test(trimmed)) {
    return 'close';
  }
  const open = OPEN_LINE.exec(trimmed);
  return open ? (open[2]!.toLowerCase() as Alignment) : null;
}

/** One paired block: 1-based line numbers of its boundaries; its inner lines lie strictly between. */
export interface AlignmentBlock {
  openLine: number;
  closeLine: number;
  align: Alignment;
}

/**
 * Pairs boundary lines by a stack in document order. `boundaryLines` are the 1-based numbers of
 * the lines for which `alignmentBoundary` is not null, ascending. Unpaired boundaries make no block.
 * The result is sorted by opening line.
 */
export function pairAlignmentBlocks(doc: Text, boundaryLines: readonly number[]): AlignmentBlock[] {
  const blocks: AlignmentBlock[] = [];
  const open: { line: number; align: Alignment }[] = [];
  for (const number of boundaryLines) {
    const kind = alignmentBoundary(doc.line(number).text);
    if (kind === 'close') {
      const start = open.pop();
      if (start) {
        blocks.push({ openLine: start.line, closeLine: number, align: start.align });
      }
    } else if (kind !== null) {
      open.push({ line: number, align: kind });
    }
  }
  return blocks.sort((a, b) => a.openLine - b.openLine);
}

/** Every boundary line of the text, scanned line by line. */
export function scanBoundaryLines(doc: Text): number[] {
  const lines: number[] = [];
  let number = 1;
  for (const iter = doc.iterLines(); !iter.next().done; number++) {
    if (iter.value.includes('div') && alignmentBoundary(iter.value) !== null) {
      lines.push(number);
    }
  }
  return lines;
}

/** The alignment of a line: that of the innermost block around it, else `left`. */
export function lineAlignment(blocks: readonly AlignmentBlock[], line: number): Alignment {
  let found: AlignmentBlock | null = null;
  for (const block of blocks) {
    if (block.openLine >= line) {
      break;
    }
    if (block.closeLine > line && (!found || block.openLine > found.openLine)) {
      found = block;
    }
  }
  return found ? found.align : 'left';
}

/** The incremental index of boundary lines the editor installs; states without it are scanned. */
export const alignmentBoundaryIndex = lineIndexField((text) => text.includes('div') && alignmentBoundary(text) !== null);

/** The 1-based numbers of the boundary lines of a state. */
export function boundaryLines(state: EditorState): readonly number[] {
  const index = state.field(alignmentBoundaryIndex, false);
  return index ? indexedLineNumbers(state.doc, index) : scanBoundaryLines(state.doc);
}

const pairedBlocks = derivedFromIndex(alignmentBoundaryIndex, pairAlignmentBlocks);

/** The paired alignment blocks of a state. */
export function alignmentBlocks(state: EditorState): readonly AlignmentBlock[] {
  return pairedBlocks(state) ?? pairAlignmentBlocks(state.doc, scanBoundaryLines(state.doc));
}
