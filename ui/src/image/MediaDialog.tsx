// The modal frame of the image dialogs: a titled card with a close button on the shared backdrop.
import { type ReactNode, useId } from 'react';
import { t } from '../i18n';
import { DialogBackdrop } from '../shell/DialogBackdrop';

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
  return (
    <DialogBackdrop className="tw-modal tw-media-backdrop" onCancel={onClose}>
      <div className={'tw-media-dialog' + (className ? ' ' + className : '')} role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <header className="tw-media-dialog__header">
          <h2 className="tw-media-dialog__title" id={titleId}>
            {title}
          </h2>
          <button type="button" className="tw-media-dialog__close" aria-label={t('关闭')} title={t('关闭')} onClick={onClose}>
            <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
              <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
            </svg>
          </button>
        </header>
        {children}
      </div>
    </DialogBackdrop>
  );
}
