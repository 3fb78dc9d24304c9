// Emphasis nodes of the Markdown syntax tree seen as marker pairs.
import { syntaxTree } from '@codemirror/language';
import type { EditorState } from '@codemirror/state';
import type { SyntaxNode } from '@lezer/common';
import { type MarkerPair, pairHolds } from './marker-pairs';

export type EmphasisNode = 'StrongEmphasis' | 'Emphasis';

/** The node as a pair when it has marker children at both ends. */
function asPair(node: SyntaxNode): MarkerPair | null {
  const first = node.firstChild;
  const last = node.lastChild;
  if (!first || !last || first === last || first.name !== 'EmphasisMark' || last.name !== 'EmphasisMark') {
    return null;
  }
  if (first.from !== node.from || last.to !== node.to) {
    return null;
  }
  return { openFrom: node.from, openTo: first.to, closeFrom: last.from, closeTo: node.to };
}

/** The smallest node of the kind that holds `from`..`to` (see `pairHolds`), looked up at both ends. */
export function emphasisPairAround(state: EditorState, kind: EmphasisNode, from: number, to: number): MarkerPair | null {
  const tree = syntaxTree(state);
  let best: MarkerPair | null = null;
  for (const [pos, side] of [
    [from, 1],
    [from, -1],
    [to, 1],
    [to, -1],
  ] as const) {
    for (let node: SyntaxNode | null = tree.resolveInner(pos, side); node; node = node.parent) {
      if (node.name !== kind) {
        continue;
      }
      const pair = asPair(node);
      if (pair && pairHolds(pair, from, to) && (!best || pair.closeTo - pair.openFrom < best.closeTo - best.openFrom)) {
        best = pair;
      }
    }
  }
  return best;
}

/** True when a node of the kind contains `from`..`to` (markers included). */
export function insideEmphasis(state: EditorState, kind: EmphasisNode, from: number, to: number): boolean {
  for (let node: SyntaxNode | null = syntaxTree(state).resolveInner(from, 1); node; node = node.parent) {
    if (node.name === kind && node.from <= from && to <= node.to) {
      return true;
    }
  }
  return false;
}

/** Every node of the kind that touches the lines of `from`..`to`, as pairs. */
export function emphasisPairsNear(state: EditorState, kind: EmphasisNode, from: number, to: number): MarkerPair[] {
  const pairs: MarkerPair[] = [];
  syntaxTree(state).iterate({
    from: state.doc.lineAt(from).from,
    to: state.doc.lineAt(to).to,
    enter(ref) {
      if (ref.name === kind) {
        const pair = asPair(ref.node);
        if (pair) {
          pairs.push(pair);
        }
      }
    },
  });
  return pairs;
}
