// Renaming a note or notebook in a small form dialog.
import { useEffect, useId, useRef, useState } from 'react';
import { t } from '../i18n';
import { DialogBackdrop } from '../shell/DialogBackdrop';

export interface RenameDialogProps {
  kind: 'note' | 'notebook';
  /** The current name; the field starts with it, fully selected. */
  initialName: string;
  /** Receives the trimmed, non-empty new name. */
  onSubmit: (name: string) => void;
  onCancel: () => void;
}

/** The rename form: title and name field, "取消" and "保存" (disabled while the name is blank). */
export function RenameDialog({ kind, initialName, onSubmit, onCancel }: RenameDialogProps) {
  const [value, setValue] = useState(initialName);
  const input = useRef<HTMLInputElement>(null);
  // Enter that confirms an input method's composition must not also submit the form.
  const composingEnter = useRef(false);
  const titleId = useId();
  const inputId = useId();
  const trimmed = value.trim();

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  return (
    <DialogBackdrop onCancel={onCancel}>
      <form
        className="tw-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-no-window-drag=""
        onSubmit={(event) => {
          event.preventDefault();
          if (composingEnter.current) {
            composingEnter.current = false;
            return;
          }
          if (trimmed) {
            onSubmit(trimmed);
          }
        }}
      >
        <h2 className="tw-dialog__title" id={titleId}>
          {kind === 'note' ? t('重命名笔记') : t('重命名笔记本')}
        </h2>
        <label className="tw-dialog__label" htmlFor={inputId}>
          {kind === 'note' ? t('标题') : t('名称')}
        </label>
        <input
          ref={input}
          id={inputId}
          className="tw-dialog__input"
          value={value}
          autoComplete="off"
          spellCheck={false}
          onChange={(event) => setValue(event.target.value)}
          onKeyDown={(event) => {
            composingEnter.current = event.key === 'Enter' && (event.nativeEvent.isComposing || event.keyCode === 229);
          }}
        />
        <div className="tw-dialog__actions">
          <button type="button" className="tw-dialog__btn" onClick={onCancel}>
            {t('取消')}
          </button>
          <button type="submit" className="tw-dialog__btn tw-dialog__btn--primary" disabled={!trimmed}>
            {t('保存')}
          </button>
        </div>
      </form>
    </DialogBackdrop>
  );
}
