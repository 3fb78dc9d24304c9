// Pointer-driven dragging of tree rows. The platform's drag and drop is not used: it cannot show
// the row-edge feedback and behaves differently across web views.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PointerEvent as ReactPointerEvent } from 'react';
import type { LibraryNotebook } from '../shell/commands';
import { canDrop, DRAG_THRESHOLD, dropPositionAt, feedbackPosition, readTreeTarget, resolveDrop } from './tree-drag';
import type { DropMove, DropPosition, TreeItem } from './tree-drag';

/** The row currently showing drop feedback, and where. */
export interface TreeDropFeedback {
  kind: TreeItem['kind'];
  path: string;
  position: DropPosition;
}

export interface TreeDragOptions {
  /** The current tree, read at the drop to find siblings. */
  getTree: () => readonly LibraryNotebook[];
  onDrop: (move: DropMove) => void;
}

export interface TreeDrag {
  /** Attach to the element holding the rows: presses on rows are delegated from it. */
  onPointerDown: (event: ReactPointerEvent<HTMLElement>) => void;
  feedback: TreeDropFeedback | null;
}

interface Press {
  item: TreeItem;
  startX: number;
  startY: number;
  started: boolean;
}

const TARGET_SELECTOR = '[data-tw-tree-target]';
const BODY_CLASS = 'tw-tree-dragging';

function hitAt(x: number, y: number): { item: TreeItem; position: DropPosition } | null {
  const element = document.elementFromPoint(x, y)?.closest(TARGET_SELECTOR);
  if (!(element instanceof HTMLElement)) {
    return null;
  }
  const item = readTreeTarget(element.dataset);
  if (!item) {
    return null;
  }
  const rect = element.getBoundingClientRect();
  return { item, position: dropPositionAt(y, rect.top, rect.height) };
}

function sameFeedback(a: TreeDropFeedback | null, b: TreeDropFeedback | null): boolean {
  return a === b || (a !== null && b !== null && a.kind === b.kind && a.path === b.path && a.position === b.position);
}

// Swallows the click that a browser sends after the release of a drag.
function suppressNextClick(): () => void {
  const swallow = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
  };
  window.addEventListener('click', swallow, true);
  return () => window.removeEventListener('click', swallow, true);
}

/**
 * Drag and drop of tree rows: a left press on a row becomes a drag after 5 px of travel; the row
 * under the pointer gets feedback when the drop is allowed; the release asks for the move.
 */
export function useTreeDrag(options: TreeDragOptions): TreeDrag {
  const latest = useRef(options);
  latest.current = options;
  const press = useRef<Press | null>(null);
  const detach = useRef<(() => void) | null>(null);
  const [feedback, setFeedback] = useState<TreeDropFeedback | null>(null);
  const shown = useRef<TreeDropFeedback | null>(null);
  const clickGuard = useRef<(() => void) | null>(null);

  const show = useCallback((next: TreeDropFeedback | null) => {
    if (!sameFeedback(shown.current, next)) {
      shown.current = next;
      setFeedback(next);
    }
  }, []);

  const end = useCallback(() => {
    detach.current?.();
    detach.current = null;
    press.current = null;
    document.body.classList.remove(BODY_CLASS);
    show(null);
  }, [show]);

  const releaseClick = useCallback(() => {
    clickGuard.current?.();
    clickGuard.current = null;
  }, []);

  useEffect(
    () => () => {
      end();
      releaseClick();
    },
    [end, releaseClick],
  );

  const onPointerDown = useCallback(
    (event: ReactPointerEvent<HTMLElement>) => {
      if (event.button !== 0 || !(event.target instanceof Element)) {
        return;
      }
      const row = event.target.closest(TARGET_SELECTOR);
      const item = row instanceof HTMLElement ? readTreeTarget(row.dataset) : null;
      if (!item) {
        return;
      }
      end();
      releaseClick();
      press.current = { item, startX: event.clientX, startY: event.clientY, started: false };

      const move = (moveEvent: PointerEvent) => {
        const current = press.current;
        if (!current) {
          return;
        }
        if (!current.started) {
          if (Math.hypot(moveEvent.clientX - current.startX, moveEvent.clientY - current.startY) < DRAG_THRESHOLD) {
            return;
          }
          current.started = true;
          document.body.classList.add(BODY_CLASS);
          clickGuard.current = suppressNextClick();
        }
        const hit = hitAt(moveEvent.clientX, moveEvent.clientY);
        show(
          hit && canDrop(current.item, hit.item, hit.position)
            ? { kind: hit.item.kind, path: hit.item.path, position: feedbackPosition(hit.item, hit.position) }
            : null,
        );
      };
      const up = (upEvent: PointerEvent) => {
        const current = press.current;
        end();
        const guard = clickGuard.current;
        clickGuard.current = null;
        if (guard) {
          // The click, if any, is dispatched right after this release; let it be swallowed first.
          setTimeout(guard, 0);
        }
        if (!current?.started) {
          return;
        }
        const hit = hitAt(upEvent.clientX, upEvent.clientY);
        const dropped = hit && resolveDrop(current.item, hit.item, hit.position, latest.current.getTree());
        if (dropped) {
          latest.current.onDrop(dropped);
        }
      };
      const cancel = () => {
        end();
        releaseClick();
      };

      window.addEventListener('pointermove', move);
      window.addEventListener('pointerup', up);
      window.addEventListener('pointercancel', cancel);
      window.addEventListener('blur', cancel);
      detach.current = () => {
        window.removeEventListener('pointermove', move);
        window.removeEventListener('pointerup', up);
        window.removeEventListener('pointercancel', cancel);
        window.removeEventListener('blur', cancel);
      };
    },
    [end, releaseClick, show],
  );

  return { onPointerDown, feedback };
}
