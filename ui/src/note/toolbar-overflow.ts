// How many toolbar items fit in the tools row; the rest go into the "more" pop-up.

/** Space between two items of the tools row, in pixels. */
export const ITEM_GAP = 2;
/** Room kept for the "more" button (its own gap plus its width) once items overflow. */
export const MORE_ROOM = 2 + 78;

/**
 * The number of leading items to show in a row `available` px wide, given every item's measured
 * width (rounded up). Null when a width is 0: the items are not laid out yet, measure again.
 * When not all fit, at least one item shows and at least one goes into the pop-up.
 */
export function shownItemCount(widths: readonly number[], available: number): number | null {
  if (widths.some((width) => width <= 0)) {
    return null;
  }
  const total = widths.reduce((sum, width) => sum + width, 0) + ITEM_GAP * Math.max(0, widths.length - 1);
  if (total <= available) {
    return widths.length;
  }
  let running = 0;
  let fitting = 0;
  for (const width of widths) {
    const next = running + (fitting > 0 ? ITEM_GAP : 0) + width;
    if (next + MORE_ROOM > available) {
      break;
    }
    running = next;
    fitting += 1;
  }
  return Math.max(1, Math.min(fitting, widths.length - 1));
}
