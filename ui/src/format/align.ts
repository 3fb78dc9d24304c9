// The alignment command: rewrites the selected lines, grown to whole blocks, as flat alignment blocks.
import { syntaxTree } from '@codemirror/language';
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';
import { type Alignment, type AlignmentBlock, alignmentBlocks, alignmentBoundary, lineAlignment } from '../editor/alignment-blocks';
import { selectedLines } from './text-rules';

const WHOLE_BLOCKS = new Set(['FencedCode', 'CodeBlock', 'Table', 'BulletList', 'OrderedList', 'Blockquote']);

/** The opening line of an alignment block. */
export function alignmentOpenLine(align: Alignment): string {
  return `<div align="${align}" style="text-align:${align}">`;
}

/** Lines `first`..`last` with the lines of every code block, table, list and quote they cut into. */
function growToMarkdownBlocks(state: EditorState, first: number, last: number): { first: number; last: number } {
  const doc = state.doc;
  syntaxTree(state).iterate({
    from: doc.line(first).from,
    to: doc.line(last).to,
    enter(node) {
      if (WHOLE_BLOCKS.has(node.name)) {
        first = Math.min(first, doc.lineAt(node.from).number);
        last = Math.max(last, doc.lineAt(node.to).number);
        return false;
      }
      return undefined;
    },
  });
  return { first, last };
}

/** Lines `first`..`last` with every alignment block they meet, boundaries included. */
function growToAlignmentBlocks(blocks: readonly AlignmentBlock[], first: number, last: number): { first: number; last: number } {
  for (let grown = true; grown; ) {
    grown = false;
    for (const block of blocks) {
      if (block.openLine <= last && block.closeLine >= first && (block.openLine < first || block.closeLine > last)) {
        first = Math.min(first, block.openLine);
        last = Math.max(last, block.closeLine);
        grown = true;
      }
    }
  }
  return { first, last };
}

export function setAlignment(state: EditorState, align: Alignment): TransactionSpec | null {
  const doc = state.doc;
  const main = state.selection.main;
  let { first, last } = selectedLines(state, main.from, main.to);
  if (first === 1 && /^# /.test(doc.line(1).text)) {
    first = 2;
  }
  if (first > last) {
    return null;
  }
  // A list, quote, code block or table is aligned whole; other alignment blocks it meets are
  // rewritten with their own alignment, so that nested blocks come out flat.
  ({ first, last } = growToMarkdownBlocks(state, first, last));
  const blocks = alignmentBlocks(state);
  const grown = growToAlignmentBlocks(blocks, first, last);
  const out: string[] = [];
  // Old line number → new line index of each content line.
  const placed = new Map<number, number>();
  let open: Alignment = 'left';
  for (let number = grown.first; number <= grown.last; number++) {
    const text = doc.line(number).text;
    if (alignmentBoundary(text) !== null) {
      continue;
    }
    const wanted = number >= first && number <= last ? align : lineAlignment(blocks, number);
    if (wanted !== open) {
      if (open !== 'left') {
        out.push('</div>');
      }
      if (wanted !== 'left') {
        out.push(alignmentOpenLine(wanted));
      }
      open = wanted;
    }
    placed.set(number, out.length);
    out.push(text);
  }
  if (open !== 'left') {
    out.push('</div>');
  }
  const from = doc.line(grown.first).from;
  const to = doc.line(grown.last).to;
  const insert = out.join('\n');
  if (insert === doc.sliceString(from, to)) {
    return null;
  }
  const starts: number[] = [];
  for (let i = 0, at = from; i < out.length; at += out[i]!.length + 1, i++) {
    starts.push(at);
  }
  const place = (pos: number): number => {
    if (pos < from) {
      return pos;
    }
    if (pos > to) {
      return pos + insert.length - (to - from);
    }
    const line = doc.lineAt(pos);
    const index = placed.get(line.number);
    if (index !== undefined) {
      return starts[index]! + (pos - line.from);
    }
    // A position on a dropped boundary line goes to the next content line, else the end.
    for (let number = line.number + 1; number <= grown.last; number++) {
      const next = placed.get(number);
      if (next !== undefined) {
        return starts[next]!;
      }
    }
    return from + insert.length;
  };
  return {
    changes: { from, to, insert },
    selection: EditorSelection.create(
      state.selection.ranges.map((range) => EditorSelection.range(place(range.anchor), place(range.head))),
      state.selection.mainIndex,
    ),
  };
}
