// Pointer rules of dragging a tab within its tab bar.

/** Horizontal travel in pixels from which a press on a tab becomes a drag. */
export const TAB_DRAG_THRESHOLD = 4;

/** Whether a press that started at `startX` has become a drag at `x`. */
export function isTabDrag(startX: number, x: number): boolean {
  return Math.abs(x - startX) >= TAB_DRAG_THRESHOLD;
}

/** The horizontal extent of one tab of the bar, in viewport pixels. */
export interface TabBox {
  id: string;
  left: number;
  width: number;
}

/**
 * The index the dragged tab moves to: that of the first other tab whose midpoint lies right of
 * the pointer, or the last index. Counting among the other tabs gives the index after the dragged
 * tab is taken out, so a tab dragged right lands just past the tab it crossed.
 */
export function tabDropIndex(boxes: readonly TabBox[], draggedId: string, pointerX: number): number {
  const others = boxes.filter((box) => box.id !== draggedId);
  const index = others.findIndex((box) => box.left + box.width / 2 > pointerX);
  return index < 0 ? others.length : index;
}
