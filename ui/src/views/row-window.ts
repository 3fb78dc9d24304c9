// Long lists render only the rows in view (plus a margin), over a spacer of the full height.

/** The rows [start, end) to render for a list of `count` rows of `rowHeight` pixels. */
export function rowWindow(scrollTop: number, viewportHeight: number, count: number, rowHeight: number, overscan: number): { start: number; end: number } {
  const clamp = (row: number) => Math.min(count, Math.max(0, row));
  const first = Math.floor(scrollTop / rowHeight) - overscan;
  const last = Math.ceil((scrollTop + viewportHeight) / rowHeight) + overscan;
  return { start: clamp(first), end: clamp(last) };
}
