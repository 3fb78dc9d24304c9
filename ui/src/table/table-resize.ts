// The sizes a resize drag gives, from the sizes measured when it started and the pointer's travel.

/** Rows are never lower than this, in pixels. */
const MIN_ROW_HEIGHT = 24;
/** Each column keeps at least this much per column when a boundary moves or the table narrows. */
const MIN_COLUMN_WIDTH = 40;
const MIN_TABLE_WIDTH = 120;

/** A row's new height. */
export function resizedRowHeight(startHeight: number, travel: number): number {
  return Math.round(Math.max(MIN_ROW_HEIGHT, startHeight + travel));
}

export interface TableWidthDrag {
  /** The table's width when the drag started. */
  startWidth: number;
  travel: number;
  /** The inner width of the table's wrapper: the editor's text column. */
  innerWidth: number;
  /** Every column's measured width when the drag started. */
  measured: readonly number[];
}

/** Dragging the last column's edge: the table's new width and every column rescaled to it. */
export function resizedTable({ startWidth, travel, innerWidth, measured }: TableWidthDrag): { width: number; cols: number[] } {
  const maximum = Math.max(MIN_TABLE_WIDTH, innerWidth);
  const minimum = Math.min(maximum, Math.max(MIN_TABLE_WIDTH, MIN_COLUMN_WIDTH * measured.length));
  const width = Math.round(Math.min(maximum, Math.max(minimum, startWidth + travel)));
  const total = measured.reduce((sum, value) => sum + value, 0);
  const cols = measured.map((value) => Math.max(1, Math.round(total > 0 ? (value * width) / total : width / measured.length)));
  return { width, cols };
}

/** Moving the boundary between two columns: both new widths, each at least the column minimum. */
export function movedBoundary(left: number, right: number, travel: number): [number, number] {
  const lowest = Math.min(0, MIN_COLUMN_WIDTH - left);
  const highest = Math.max(0, right - MIN_COLUMN_WIDTH);
  const moved = Math.min(highest, Math.max(lowest, travel));
  return [Math.round(left + moved), Math.round(right - moved)];
}
