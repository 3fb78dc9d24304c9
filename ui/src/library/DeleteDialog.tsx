// Confirming that a note or notebook goes to the trash.
import { useEffect, useId, useRef } from 'react';
import { t } from '../i18n';
import { DialogBackdrop } from '../shell/DialogBackdrop';

export interface DeleteDialogProps {
  kind: 'note' | 'notebook';
  /** The note's title or the notebook's name, quoted in the question. */
  name: string;
  onConfirm: () => void;
  onCancel: () => void;
}

/** An alert dialog asking to move the item to the trash; the confirming button has the focus. */
export function DeleteDialog({ kind, name, onConfirm, onCancel }: DeleteDialogProps) {
  const confirm = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const messageId = useId();

  useEffect(() => {
    confirm.current?.focus();
  }, []);

  return (
    <DialogBackdrop onCancel={onCancel}>
      <div
        className="tw-dialog"
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={messageId}
        data-no-window-drag=""
        onKeyDown={(event) => {
          // Enter confirms unless another button has the focus and answers it itself.
          if (event.key === 'Enter' && !(event.target instanceof HTMLButtonElement)) {
            event.preventDefault();
            onConfirm();
          }
        }}
      >
        <h2 className="tw-dialog__title" id={titleId}>
          {kind === 'note' ? t('删除笔记') : t('删除笔记本')}
        </h2>
        <p className="tw-dialog__message" id={messageId}>
          {kind === 'note' ? t('确定将「{0}」移到回收站？', name) : t('确定将笔记本「{0}」及其全部内容移到回收站？', name)}
        </p>
        <div className="tw-dialog__actions">
          <button type="button" className="tw-dialog__btn" onClick={onCancel}>
            {t('取消')}
          </button>
          <button
            ref={confirm}
            type="button"
            className="tw-dialog__btn tw-dialog__btn--primary tw-dialog__btn--danger"
            onClick={onConfirm}
          >
            {t('移到回收站')}
          </button>
        </div>
      </div>
    </DialogBackdrop>
  );
}
