// Whether two syntax trees read some ranges of the text alike. The background parse hands over a
// new tree as it reaches further into the note; what the visible lines show changes only if their
// part of the tree did.
import type { Tree } from '@lezer/common';

function nodesIn(tree: Tree, ranges: readonly { from: number; to: number }[]): number[] {
  const nodes: number[] = [];
  for (const { from, to } of ranges) {
    tree.iterate({
      from,
      to,
      enter(node) {
        // Clipped: a block reaching past the range (the document, a long list) may end elsewhere
        // once the parse has read further, which the range does not show.
        nodes.push(node.type.id, Math.max(node.from, from), Math.min(node.to, to));
      },
    });
  }
  return nodes;
}

/**
 * True when both trees have the same Markdown nodes (type and extent within the range) over
 * `ranges`. Code parsed by its block's own language is an overlay of the block and not compared:
 * the live preview does not read it (the highlighter follows every new tree by itself).
 */
export function sameTreeIn(a: Tree, b: Tree, ranges: readonly { from: number; to: number }[]): boolean {
  if (a === b) {
    return true;
  }
  const first = nodesIn(a, ranges);
  const second = nodesIn(b, ranges);
  return first.length === second.length && first.every((value, index) => value === second[index]);
}
