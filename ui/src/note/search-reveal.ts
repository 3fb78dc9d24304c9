// The search hit waiting to be shown: set by a click on a search result, taken by the note page
// of its path, which then puts the caret at the start of the hit's line.

/** The window event that asks note pages to look for a pending hit. */
export const REVEAL_SEARCH_EVENT = 'twe-reveal-search';

export interface PendingReveal {
  path: string;
  /** 1-based line number. */
  line: number;
}

let pending: PendingReveal | null = null;

/** Remembers the hit to reveal, replacing any earlier one. */
export function setPendingReveal(reveal: PendingReveal | null): void {
  pending = reveal;
}

/** Takes the pending hit if it is for `path`; it is then gone. */
export function takePendingReveal(path: string): PendingReveal | null {
  if (pending === null || pending.path !== path) {
    return null;
  }
  const taken = pending;
  pending = null;
  return taken;
}

/** The offset of the start of a 1-based line: the lengths of the lines before it, plus one each. */
export function lineStartOffset(text: string, line: number): number {
  let offset = 0;
  for (let number = 1; number < line; number++) {
    const end = text.indexOf('\n', offset);
    if (end < 0) {
      return text.length;
    }
    offset = end + 1;
  }
  return offset;
}
