// Keeps Tab inside a modal dialog: from its last control Tab goes to its first, from its first
// Shift+Tab to its last, and from outside it (or from the card itself) into it.

const FOCUSABLE = 'a[href], button:not(:disabled), input:not(:disabled):not([type="hidden"]), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"]), [contenteditable="true"]';

/**
 * Where Tab must go among `count` controls when the focus is at `current` (-1: not on one of
 * them); null lets the browser move the focus, which then stays inside.
 */
export function trappedTabTarget(count: number, current: number, backwards: boolean): number | null {
  if (count === 0) {
    return null;
  }
  if (current < 0) {
    return backwards ? count - 1 : 0;
  }
  if (backwards && current === 0) {
    return count - 1;
  }
  if (!backwards && current === count - 1) {
    return 0;
  }
  return null;
}

/** The controls of `root` that Tab reaches, in document order (hidden ones left out). */
export function tabbableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter((element) => element.getClientRects().length > 0);
}
