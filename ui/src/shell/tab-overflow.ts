// Overflow of a tab bar: when the scroll buttons show, which are enabled, and how far to scroll.

export interface ScrollBox {
  scrollLeft: number;
  scrollWidth: number;
  clientWidth: number;
}

export interface OverflowState {
  /** The tabs do not fit: the bar shows its scroll buttons. */
  overflow: boolean;
  canScrollLeft: boolean;
  canScrollRight: boolean;
}

/** The buttons' state; an end counts as reached within 1 px. */
export function overflowState({ scrollLeft, scrollWidth, clientWidth }: ScrollBox): OverflowState {
  const rest = scrollWidth - clientWidth - scrollLeft;
  return { overflow: scrollWidth > clientWidth, canScrollLeft: scrollLeft > 1, canScrollRight: rest > 1 };
}

/** One click of a scroll button: 45 % of the visible width, at least 120 px. */
export function scrollStep(clientWidth: number): number {
  return Math.max(120, clientWidth * 0.45);
}

/** The scroll position that brings the span `left`..`left + width` into view, moving as little as possible. */
export function revealScrollLeft(box: ScrollBox, left: number, width: number): number {
  if (left < box.scrollLeft) {
    return left;
  }
  if (left + width > box.scrollLeft + box.clientWidth) {
    return Math.max(0, Math.min(left, left + width - box.clientWidth));
  }
  return box.scrollLeft;
}
