// Pairs of opening and closing markers or tags, found line by line.
import type { EditorState } from '@codemirror/state';
import { isEscaped } from './text-rules';

/** Positions of an opening and a closing marker; the interior is `openTo`..`closeFrom`. */
export interface MarkerPair {
  openFrom: number;
  openTo: number;
  closeFrom: number;
  closeTo: number;
  /** For tag pairs: the opening tag as written. */
  openTag?: string;
}

/** Next unescaped occurrence of `marker` at or after `from`; a one-character marker must not touch its own character. */
export function nextMarker(text: string, marker: string, from: number): number {
  for (let at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1)) {
    if (isEscaped(text, at)) {
      continue;
    }
    if (marker.length === 1 && (text[at - 1] === marker || text[at + 1] === marker)) {
      continue;
    }
    return at;
  }
  return -1;
}

/** Every pair of `marker` on one line (text starting at document position `offset`), in order. */
export function markerPairsOnLine(text: string, offset: number, marker: string): MarkerPair[] {
  const pairs: MarkerPair[] = [];
  let from = 0;
  for (;;) {
    const open = nextMarker(text, marker, from);
    if (open < 0) {
      return pairs;
    }
    const close = nextMarker(text, marker, open + marker.length);
    if (close < 0) {
      return pairs;
    }
    pairs.push({
      openFrom: offset + open,
      openTo: offset + open + marker.length,
      closeFrom: offset + close,
      closeTo: offset + close + marker.length,
    });
    from = close + marker.length;
  }
}

/** True when the pair's interior (ends included) holds `from`..`to`, or the range is exactly the pair. */
export function pairHolds(pair: MarkerPair, from: number, to: number): boolean {
  return (pair.openTo <= from && to <= pair.closeFrom) || (pair.openFrom === from && pair.closeTo === to);
}

/** The pair of `marker` on a line that holds `from`..`to`. */
export function markerPairAround(text: string, offset: number, marker: string, from: number, to: number): MarkerPair | null {
  return markerPairsOnLine(text, offset, marker).find((pair) => pairHolds(pair, from, to)) ?? null;
}

const TAG = /<(\/?)([a-zA-Z][\w-]*)\b[^<>]*?(\/?)>/g;

/** Tag pairs of an element on one line, paired by a stack; self-closing tags are ignored. */
export function tagPairsOnLine(text: string, offset: number, name: string): MarkerPair[] {
  const pairs: MarkerPair[] = [];
  const open: { from: number; to: number; tag: string }[] = [];
  const wanted = name.toLowerCase();
  for (const match of text.matchAll(TAG)) {
    if (match[2]!.toLowerCase() !== wanted || match[3] === '/') {
      continue;
    }
    const from = offset + match.index;
    const to = from + match[0].length;
    if (match[1] !== '/') {
      open.push({ from, to, tag: match[0] });
      continue;
    }
    const start = open.pop();
    if (start) {
      pairs.push({ openFrom: start.from, openTo: start.to, closeFrom: from, closeTo: to, openTag: start.tag });
    }
  }
  return pairs.sort((a, b) => a.openFrom - b.openFrom);
}

/** Collects the pairs a line function finds on the lines `first`..`last` of a state. */
export function pairsInLines(
  state: EditorState,
  first: number,
  last: number,
  find: (text: string, offset: number) => MarkerPair[],
): MarkerPair[] {
  const pairs: MarkerPair[] = [];
  for (let number = first; number <= last; number++) {
    const line = state.doc.line(number);
    pairs.push(...find(line.text, line.from));
  }
  return pairs;
}

/** Pairs on the lines a range touches. */
export function pairsAroundRange(
  state: EditorState,
  from: number,
  to: number,
  find: (text: string, offset: number) => MarkerPair[],
): MarkerPair[] {
  return pairsInLines(state, state.doc.lineAt(from).number, state.doc.lineAt(to).number, find);
}

/** Of the pairs that hold `from`..`to`, the shortest. */
export function enclosingPair(pairs: readonly MarkerPair[], from: number, to: number): MarkerPair | null {
  let best: MarkerPair | null = null;
  for (const pair of pairs) {
    if (pairHolds(pair, from, to) && (!best || pair.closeTo - pair.openFrom < best.closeTo - best.openFrom)) {
      best = pair;
    }
  }
  return best;
}

/** The `style` attribute's value of a declaration, e.g. `color` in `<span style="color:#f00">`. */
export function styleValue(tag: string | undefined, property: string): string | null {
  const style = tag ? /\bstyle\s*=\s*(["'])(.*?)\1/i.exec(tag)?.[2] : undefined;
  if (!style) {
    return null;
  }
  for (const declaration of style.split(';')) {
    const colon = declaration.indexOf(':');
    if (colon > 0 && declaration.slice(0, colon).trim().toLowerCase() === property) {
      return declaration.slice(colon + 1).trim();
    }
  }
  return null;
}
