// A resize drag from a handle: the page shows the resize cursor and selects no text, and the
// scroll positions stay where they were while sizes change under the pointer.

export interface ResizeDragHooks {
  /** The pointer travelled this far from where the drag started. */
  move(dx: number, dy: number): void;
  /** The drag ended (released or cancelled). */
  end(): void;
}

/** The class the document root carries during a drag, with the drag's direction as modifier. */
const RESIZING = 'cm-lp-table-resizing';

/**
 * Starts a drag at `event` on `handle`; `scroller` is the outer editor's scrolling element.
 * Returns a function that ends the drag early (its `end` hook still runs once).
 */
export function startResizeDrag(
  event: PointerEvent,
  handle: HTMLElement,
  kind: 'col' | 'row',
  scroller: HTMLElement,
  hooks: ResizeDragHooks,
): () => void {
  const root = document.documentElement;
  const startX = event.clientX;
  const startY = event.clientY;
  const held = { top: scroller.scrollTop, left: scroller.scrollLeft, x: window.scrollX, y: window.scrollY };
  const hold = () => {
    if (scroller.scrollTop !== held.top || scroller.scrollLeft !== held.left) {
      scroller.scrollTop = held.top;
      scroller.scrollLeft = held.left;
    }
    if (window.scrollX !== held.x || window.scrollY !== held.y) {
      window.scrollTo(held.x, held.y);
    }
  };
  root.classList.add(RESIZING, `${RESIZING}--${kind}`);
  handle.setPointerCapture?.(event.pointerId);
  const onMove = (move: PointerEvent) => {
    move.preventDefault();
    hooks.move(move.clientX - startX, move.clientY - startY);
    hold();
  };
  let ended = false;
  const onEnd = () => {
    if (ended) {
      return;
    }
    ended = true;
    handle.removeEventListener('pointermove', onMove);
    handle.removeEventListener('pointerup', onEnd);
    handle.removeEventListener('pointercancel', onEnd);
    handle.removeEventListener('lostpointercapture', onEnd);
    root.classList.remove(RESIZING, `${RESIZING}--${kind}`);
    hooks.end();
    hold();
  };
  handle.addEventListener('pointermove', onMove);
  handle.addEventListener('pointerup', onEnd);
  handle.addEventListener('pointercancel', onEnd);
  handle.addEventListener('lostpointercapture', onEnd);
  return onEnd;
}
