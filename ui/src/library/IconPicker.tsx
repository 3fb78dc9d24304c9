// Choosing the icon of a note or notebook: one of the set, or an uploaded picture.
import { useId, useRef, useState } from 'react';
import { t } from '../i18n';
import { Icon } from '../shell/Icon';
import { isPictureIcon, NOTE_ICON_FALLBACK, NOTEBOOK_ICON_FALLBACK, resolveLibraryIcon } from './icon-resolve';
import { LIBRARY_ICONS, libraryIconLabel } from './library-icons';
import { LibraryIcon } from './LibraryIcon';
import { DialogBackdrop } from '../shell/DialogBackdrop';
import { readIconFile } from './read-icon-file';

/** The picture types an uploaded icon may have. */
const ACCEPTED = 'image/png,image/svg+xml,image/jpeg,image/webp,image/x-icon,.ico';

export interface IconPickerProps {
  kind: 'note' | 'notebook';
  /** The stored icon value (an id or a picture's data URL). */
  value: string | null;
  /** Receives an icon id of the set or the uploaded picture's data URL. */
  onChoose: (icon: string) => void;
  onCancel: () => void;
}

/** The icon picker card: upload button, current icon, and the grid of the whole set. */
export function IconPicker({ kind, value, onChoose, onCancel }: IconPickerProps) {
  const fallback = kind === 'note' ? NOTE_ICON_FALLBACK : NOTEBOOK_ICON_FALLBACK;
  const current = isPictureIcon(value) ? null : resolveLibraryIcon(value, fallback).id;
  const [error, setError] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const titleId = useId();

  return (
    <DialogBackdrop className="tw-modal" onCancel={onCancel}>
      <div
        className="tw-modal__card tw-icon-picker"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        data-no-window-drag=""
      >
        <header className="tw-icon-picker__header">
          <div className="tw-icon-picker__heading">
            <h2 className="tw-icon-picker__title" id={titleId}>
              {kind === 'note' ? t('更改笔记图标') : t('更改笔记本图标')}
            </h2>
            <p className="tw-icon-picker__subtitle">{t('选择一个内置图标，或上传自定义图片作为图标。')}</p>
          </div>
          <button type="button" className="tw-dialog__btn" onClick={onCancel}>
            {t('取消')}
          </button>
        </header>
        <section className="tw-icon-picker__section" aria-labelledby={`${titleId}-icons`}>
          <div className="tw-icon-picker__section-head">
            <h3 className="tw-icon-picker__section-title" id={`${titleId}-icons`}>
              {t('图标')}
            </h3>
            <button type="button" className="tw-dialog__btn tw-icon-picker__upload" onClick={() => fileInput.current?.click()}>
              <Icon name="upload" size={14} />
              {t('上传图标')}
            </button>
            <input
              ref={fileInput}
              type="file"
              accept={ACCEPTED}
              hidden
              onChange={(event) => {
                const input = event.currentTarget;
                const file = input.files?.[0];
                input.value = '';
                if (!file) {
                  return;
                }
                setError(null);
                readIconFile(file).then(onChoose, () => setError(t('无法读取图标文件')));
              }}
            />
          </div>
          <div className="tw-icon-picker__current">
            <LibraryIcon value={value} size={28} fallback={fallback} />
            <span className="tw-icon-picker__note">{t('上传图片会替换当前图标。')}</span>
          </div>
          {error ? (
            <p className="tw-error" role="alert">
              {error}
            </p>
          ) : null}
          <div className="tw-icon-picker__grid tw-icon-picker__grid--wide">
            {LIBRARY_ICONS.map((icon) => (
              <button
                key={icon.id}
                type="button"
                className={icon.id === current ? 'tw-icon-picker__cell is-on' : 'tw-icon-picker__cell'}
                aria-pressed={icon.id === current}
                onClick={() => onChoose(icon.id)}
              >
                <LibraryIcon value={icon.id} size={28} />
                <span className="tw-icon-picker__label">{libraryIconLabel(icon)}</span>
              </button>
            ))}
          </div>
        </section>
      </div>
    </DialogBackdrop>
  );
}
