// The modal frame of the image dialogs: a dimmed backdrop whose press closes, a titled card with a
// close button, Escape to close, and focus given back when it goes.
import { type ReactNode, useEffect, useId, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { t } from '../i18n';

export interface MediaDialogProps {
  title: string;
  /** Extra classes of the card (`is-crop`). */
  className?: string;
  onClose(): void;
  children: ReactNode;
}

/** Renders the dialog card `tw-media-dialog` over the window, in the document body. */
export function MediaDialog({ title, className, onClose, children }: MediaDialogProps) {
  const titleId = useId();
  const close = useRef(onClose);
  close.current = onClose;
  const [previous] = useState(() => document.activeElement);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.isComposing) {
        event.preventDefault();
        close.current();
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
      className="tw-modal tw-media-backdrop"
      data-no-window-drag=""
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) {
          close.current();
        }
      }}
    >
      <div className={'tw-media-dialog' + (className ? ' ' + className : '')} role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <header className="tw-media-dialog__header">
          <h2 className="tw-media-dialog__title" id={titleId}>
            {title}
          </h2>
          <button type="button" className="tw-media-dialog__close" aria-label={t('关闭')} title={t('关闭')} onClick={() => close.current()}>
            <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
              <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
            </svg>
          </button>
        </header>
        {children}
      </div>
    </div>,
    document.body,
  );
}
