// Formatting stripped from a text, to compare what two runs say regardless of their markers.
import type { EditorState } from '@codemirror/state';
import type { MarkerPair } from './marker-pairs';

const PASSES: readonly [RegExp, string][] = [
  [/\*\*([^*]*)\*\*/g, '$1'],
  [/\*([^*]*)\*/g, '$1'],
  [/~~([^~]*)~~/g, '$1'],
  [/__([^_]*)__/g, '$1'],
  [/_([^_]*)_/g, '$1'],
  [/==([^=]*)==/g, '$1'],
  [/<u\b[^<>]*>([\s\S]*?)<\/u>/gi, '$1'],
  [/<mark(?:\s+style\s*=\s*(["'])[^"']*\1)?\s*>([\s\S]*?)<\/mark>/gi, '$2'],
  [/<span\s+style\s*=\s*(["'])[^"']*\1\s*>([\s\S]*?)<\/span>/gi, '$2'],
  [/<div\s+align\s*=\s*(["'])[^"']*\1[^<>]*>\s*([\s\S]*?)\s*<\/div>/gi, '$2'],
  [/<p\s+align\s*=\s*(["'])[^"']*\1[^<>]*>/gi, ''],
  [/<\/p>/gi, ''],
];

/** The text without its inline formatting; at most 12 passes, stopping when one changes nothing. */
export function stripFormatting(text: string): string {
  let current = text;
  for (let pass = 0; pass < 12; pass++) {
    let next = current;
    for (const [pattern, replacement] of PASSES) {
      next = next.replace(pattern, replacement);
    }
    if (next === current) {
      break;
    }
    current = next;
  }
  return current;
}

/** True when a pair's stripped interior equals the stripped part of a non-empty range inside it. */
export function sameText(state: EditorState, pair: MarkerPair, from: number, to: number): boolean {
  if (from >= to) {
    return false;
  }
  const start = Math.max(from, pair.openTo);
  const end = Math.min(to, pair.closeFrom);
  const inside = start < end ? state.sliceDoc(start, end) : '';
  return stripFormatting(state.sliceDoc(pair.openTo, pair.closeFrom)) === stripFormatting(inside);
}
