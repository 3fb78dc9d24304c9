// Emphasis the grammar leaves out, found by scanning a line: bold whose content ends with a blank,
// and marker pairs the grammar rejects (such as bold ending in full-width punctuation before
// Chinese text). Each found pair gets its markers hidden and a class on its content.
import { isEscaped } from '../format/text-rules';

export interface ScannedEmphasis {
  openFrom: number;
  openTo: number;
  closeFrom: number;
  closeTo: number;
  className: string;
}

const MARKERS: readonly [string, string][] = [
  ['***', 'cm-lp-strong cm-lp-em'],
  ['___', 'cm-lp-strong cm-lp-em'],
  ['**', 'cm-lp-strong'],
  ['__', 'cm-lp-strong'],
  ['*', 'cm-lp-em'],
  ['_', 'cm-lp-em'],
  ['~~', 'cm-lp-strike'],
];

const WORD = /[\p{L}\p{N}]/u;

/** A usable marker at `at`: unescaped, not part of a longer run, and for `_` not inside a word. */
function markerAt(text: string, marker: string, at: number): boolean {
  if (!text.startsWith(marker, at) || isEscaped(text, at)) {
    return false;
  }
  const char = marker[0]!;
  if (marker.length === 1 && (text[at - 1] === char || text[at + 1] === char)) {
    return false;
  }
  if (marker.length === 2 && char !== '~' && text[at + 2] === char) {
    return false;
  }
  // snake_case names are not emphasis.
  if (char === '_' && WORD.test(text[at - 1] ?? '') && WORD.test(text[at + marker.length] ?? '')) {
    return false;
  }
  return true;
}

function nextMarkerAt(text: string, marker: string, from: number): number {
  for (let at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1)) {
    if (markerAt(text, marker, at)) {
      return at;
    }
  }
  return -1;
}

/**
 * Scans one line (`offset` is its document position). `taken` holds ranges already covered (the
 * grammar's emphasis, inline code, links); pairs overlapping them or an earlier pair are skipped.
 */
export function scanEmphasis(text: string, offset: number, taken: readonly [number, number][]): ScannedEmphasis[] {
  const found: ScannedEmphasis[] = [];
  const overlaps = (from: number, to: number) =>
    taken.some(([a, b]) => a < to && from < b) || found.some((pair) => pair.openFrom < to && from < pair.closeTo);
  // Bold whose content ends with a blank: the grammar never closes it.
  for (const match of text.matchAll(/\*\*(?=\S)([^*\n]*?\s)\*\*/g)) {
    const at = match.index;
    if (isEscaped(text, at) || text[at - 1] === '*') {
      continue;
    }
    const pair = { openFrom: offset + at, openTo: offset + at + 2, closeFrom: offset + at + match[0].length - 2, closeTo: offset + at + match[0].length };
    if (!overlaps(pair.openFrom, pair.closeTo)) {
      found.push({ ...pair, className: 'cm-lp-strong' });
    }
  }
  for (const [marker, className] of MARKERS) {
    if (!text.includes(marker)) {
      continue;
    }
    let from = 0;
    for (;;) {
      const open = nextMarkerAt(text, marker, from);
      if (open < 0) {
        break;
      }
      const close = nextMarkerAt(text, marker, open + marker.length);
      if (close < 0) {
        break;
      }
      const content = text.slice(open + marker.length, close);
      const pair = { openFrom: offset + open, openTo: offset + open + marker.length, closeFrom: offset + close, closeTo: offset + close + marker.length };
      if (content.trim() !== '' && !overlaps(pair.openFrom, pair.closeTo)) {
        found.push({ ...pair, className });
        from = close + marker.length;
      } else {
        from = open + marker.length;
      }
    }
  }
  return found;
}
