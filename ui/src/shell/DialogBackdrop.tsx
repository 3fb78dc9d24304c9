// The layer under every modal dialog: dims the window, cancels on a press outside the
// dialog or on Escape, moves focus into the dialog and keeps Tab there, and gives focus back
// when the dialog goes.
import { useEffect, useRef, useState } from 'react';
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { tabbableIn, trappedTabTarget } from './focus-trap';

export interface DialogBackdropProps {
  /** `tw-dialog-backdrop` for small dialogs, `tw-modal` (with modifiers) for the larger cards. */
  className?: string | undefined;
  onCancel: () => void;
  children: ReactNode;
}

/** Renders `children` over the window, in the document body. */
export function DialogBackdrop({ className = 'tw-dialog-backdrop', onCancel, children }: DialogBackdropProps) {
  const cancel = useRef(onCancel);
  cancel.current = onCancel;
  // Where focus was before anything inside took it, taken while rendering, before any effect.
  const [previous] = useState(() => document.activeElement);
  const layer = useRef<HTMLDivElement>(null);

  // A dialog that did not focus one of its own controls gets its first one, or its card.
  useEffect(() => {
    const root = layer.current;
    if (!root || root.contains(document.activeElement)) {
      return;
    }
    const first = tabbableIn(root)[0] ?? root.querySelector<HTMLElement>('[role="dialog"], [role="alertdialog"]');
    if (first && !first.hasAttribute('tabindex') && first.matches('[role="dialog"], [role="alertdialog"]')) {
      first.tabIndex = -1;
    }
    first?.focus({ preventScroll: true });
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // Escape while an input method composes belongs to the input method.
      if (event.key === 'Escape' && !event.isComposing) {
        event.preventDefault();
        cancel.current();
      }
      const root = layer.current;
      // Only the topmost layer keeps the focus: a menu or a second dialog may open over this one.
      if (event.key === 'Tab' && root && isTopLayer(root)) {
        const controls = tabbableIn(root);
        const target = trappedTabTarget(controls.length, controls.indexOf(document.activeElement as HTMLElement), event.shiftKey);
        if (target !== null) {
          event.preventDefault();
          controls[target]?.focus();
        }
      }
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      const active = document.activeElement;
      if ((active === null || active === document.body) && previous instanceof HTMLElement && previous.isConnected) {
        previous.focus({ preventScroll: true });
      }
    };
  }, [previous]);

  return createPortal(
    <div
      ref={layer}
      className={className}
      data-no-window-drag=""
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) {
          cancel.current();
        }
      }}
    >
      {children}
    </div>,
    document.body,
  );
}

/** True when no later modal layer or menu lies over `root`. */
function isTopLayer(root: HTMLElement): boolean {
  const layers = document.querySelectorAll('body > .tw-dialog-backdrop, body > .tw-modal, body > .tw-context-menu');
  return layers[layers.length - 1] === root;
}
