// Inline formats on one range: the bold, italic, strikethrough and underline toggles, highlight
// and text colour.
import type { EditorState, TransactionSpec } from '@codemirror/state';
import {
  enclosingPair,
  type MarkerPair,
  markerPairAround,
  markerPairsOnLine,
  pairsAroundRange,
  styleValue,
  tagPairsOnLine,
} from './marker-pairs';
import { sameText } from './strip';
import { emphasisPairAround, emphasisPairsNear } from './syntax-pairs';
import { formatRange, type Span } from './text-rules';
import { applyWrapper, removePair } from './wrap';

export type InlineToggle = 'bold' | 'italic' | 'strike' | 'underline';

const MARKERS: Record<'bold' | 'italic' | 'strike', readonly string[]> = {
  bold: ['**', '__'],
  italic: ['*', '_'],
  strike: ['~~'],
};

const tagPairs = (name: string) => (text: string, offset: number) => tagPairsOnLine(text, offset, name);
const markerPairs = (marker: string) => (text: string, offset: number) => markerPairsOnLine(text, offset, marker);

/** Splits a `***`/`___` run: bold drops the inner two characters of each marker, italic the outer one. */
function splitTriple(state: EditorState, pair: MarkerPair, kind: 'bold' | 'italic'): TransactionSpec {
  const changes = state.changes(
    kind === 'bold'
      ? [
          { from: pair.openFrom + 1, to: pair.openTo },
          { from: pair.closeFrom, to: pair.closeFrom + 2 },
        ]
      : [
          { from: pair.openFrom, to: pair.openFrom + 1 },
          { from: pair.closeTo - 1, to: pair.closeTo },
        ],
  );
  return { changes, selection: state.selection.map(changes) };
}

function removeAround(state: EditorState, pair: MarkerPair, range: Span): TransactionSpec {
  return removePair(state, pair, range, sameText(state, pair, range.from, range.to));
}

/** Toggles bold, italic, strikethrough or underline on a selection that lies on one line or is a caret. */
export function toggleInline(state: EditorState, kind: InlineToggle, selection: Span): TransactionSpec | null {
  const range = formatRange(state, selection);
  if (kind === 'underline') {
    const enclosing = enclosingPair(pairsAroundRange(state, range.from, range.to, tagPairs('u')), range.from, range.to);
    if (enclosing) {
      return removeAround(state, enclosing, range);
    }
    return applyWrapper(state, range, selection, '<u>', '</u>', pairsAroundRange(state, range.from, range.to, markerPairs('~~')));
  }
  if (kind !== 'strike') {
    const node = emphasisPairAround(state, kind === 'bold' ? 'StrongEmphasis' : 'Emphasis', range.from, range.to);
    if (node) {
      return removeAround(state, node, range);
    }
  }
  const line = state.doc.lineAt(range.from);
  if (range.to <= line.to) {
    if (kind !== 'strike') {
      for (const triple of ['***', '___']) {
        const pair = markerPairAround(line.text, line.from, triple, range.from, range.to);
        if (pair) {
          return splitTriple(state, pair, kind);
        }
      }
    }
    for (const marker of MARKERS[kind]) {
      const pair = markerPairAround(line.text, line.from, marker, range.from, range.to);
      if (pair) {
        return removeAround(state, pair, range);
      }
    }
  }
  if (kind === 'strike') {
    return applyWrapper(state, range, selection, '~~', '~~', pairsAroundRange(state, range.from, range.to, tagPairs('u')));
  }
  const marker = kind === 'bold' ? '**' : '*';
  const nodes = emphasisPairsNear(state, kind === 'bold' ? 'StrongEmphasis' : 'Emphasis', range.from, range.to);
  return applyWrapper(state, range, selection, marker, marker, nodes);
}

/** Highlight pairs around a range's lines: `mark` elements and `==` runs. */
export function highlightPairs(state: EditorState, range: Span): MarkerPair[] {
  return [
    ...pairsAroundRange(state, range.from, range.to, tagPairs('mark')),
    ...pairsAroundRange(state, range.from, range.to, markerPairs('==')),
  ];
}

/** Without a colour toggles `==` highlight; with one applies a coloured `mark`. */
export function applyHighlight(state: EditorState, color: string | undefined, selection: Span): TransactionSpec | null {
  const range = formatRange(state, selection);
  const candidates = highlightPairs(state, range);
  if (color === undefined) {
    const enclosing = enclosingPair(candidates, range.from, range.to);
    if (enclosing) {
      return removeAround(state, enclosing, range);
    }
  }
  const same = candidates.filter((pair) => sameText(state, pair, range.from, range.to));
  return color === undefined
    ? applyWrapper(state, range, selection, '==', '==', same)
    : applyWrapper(state, range, selection, `<mark style="background-color:${color}">`, '</mark>', same);
}

/** Applies a text colour; a coloured span saying the same is replaced rather than nested. */
export function applyColor(state: EditorState, color: string, selection: Span): TransactionSpec | null {
  const range = formatRange(state, selection);
  const spans = pairsAroundRange(state, range.from, range.to, tagPairs('span')).filter(
    (pair) => styleValue(pair.openTag, 'color') !== null && sameText(state, pair, range.from, range.to),
  );
  return applyWrapper(state, range, selection, `<span style="color:${color}">`, '</span>', spans);
}
