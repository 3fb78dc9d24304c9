// The Markdown block parser for alignment boundaries: each `<div align="…">` or `</div>` line
// becomes a leaf `AlignmentBoundary` node of its own (tried before HTML blocks) and ends a paragraph.
import type { MarkdownConfig } from '@lezer/markdown';
import { alignmentBoundary } from './alignment-blocks';

export const alignmentParser: MarkdownConfig = {
  defineNodes: [{ name: 'AlignmentBoundary', block: true }],
  parseBlock: [
    {
      name: 'AlignmentBoundary',
      before: 'HTMLBlock',
      parse(cx, line) {
        if (alignmentBoundary(line.text) === null) {
          return false;
        }
        cx.addElement(cx.elt('AlignmentBoundary', cx.lineStart, cx.lineStart + line.text.length));
        cx.nextLine();
        return true;
      },
      endLeaf(_cx, line) {
        return alignmentBoundary(line.text) !== null;
      },
    },
  ],
};
