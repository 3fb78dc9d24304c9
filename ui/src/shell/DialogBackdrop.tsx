// The layer under every modal dialog: dims the window, cancels on a press outside the
// dialog or on Escape, and gives focus back when the dialog goes.
import { useEffect, useRef, useState } from 'react';
import type { ReactNode } from 'react';
import { createPortal } from 'react-dom';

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

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // Escape while an input method composes belongs to the input method.
      if (event.key === 'Escape' && !event.isComposing) {
        event.preventDefault();
        cancel.current();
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
