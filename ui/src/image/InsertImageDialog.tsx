// The insert-image dialog: a local picture (the native open dialog in the desktop app, the
// browser's file input elsewhere) or a web address. A failed insertion is shown and the dialog stays.
import { useId, useRef, useState } from 'react';
import { t, translateError } from '../i18n';
import { openDialog, platform } from '../shell/bridge';
import {
  fileStem,
  hasImageExtension,
  IMAGE_ACCEPT,
  IMAGE_EXTENSIONS,
  isWebImageAddress,
  NOT_AN_IMAGE,
  pickedFileProblem,
  readAsDataUrl,
} from './image-files';
import { MediaDialog } from './MediaDialog';

export interface InsertImageDialogProps {
  onClose(): void;
  /** Inserts the picture (a local path, a data URL or a web address); rejects with the failure. */
  onInsert(source: string, name?: string): Promise<void>;
}

interface Chosen {
  source: string;
  name?: string;
}

export function InsertImageDialog({ onClose, onInsert }: InsertImageDialogProps) {
  const [address, setAddress] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const composingEnter = useRef(false);
  const addressId = useId();
  const desktop = platform() !== 'browser';

  const run = async (choose: () => Promise<Chosen | null>) => {
    if (busy) {
      return;
    }
    setBusy(true);
    setError('');
    try {
      const chosen = await choose();
      if (chosen) {
        await onInsert(chosen.source, chosen.name);
        onClose();
        return;
      }
    } catch (failure) {
      setError(translateError(failure));
    }
    setBusy(false);
  };

  const chooseNative = () =>
    run(async () => {
      const path = await openDialog({ title: t('选择图片'), filters: [{ name: t('图片'), extensions: [...IMAGE_EXTENSIONS] }] });
      if (path === null) {
        return null;
      }
      if (!hasImageExtension(path)) {
        throw new Error(NOT_AN_IMAGE);
      }
      return { source: path, name: fileStem(path) };
    });

  const chooseFile = (file: File) =>
    run(async () => {
      const problem = pickedFileProblem(file);
      if (problem) {
        throw new Error(problem);
      }
      return { source: await readAsDataUrl(file, '无法读取图片，请重新选择'), name: fileStem(file.name) };
    });

  const insertAddress = () =>
    run(async () => {
      const text = address.trim();
      if (!isWebImageAddress(text)) {
        throw new Error('请输入有效的 http 或 https 图片地址');
      }
      return { source: text };
    });

  return (
    <MediaDialog title={t('插入图片')} onClose={onClose}>
      <form
        className="tw-media-dialog__body"
        onSubmit={(event) => {
          event.preventDefault();
          if (composingEnter.current) {
            composingEnter.current = false;
            return;
          }
          void insertAddress();
        }}
      >
        <button
          type="button"
          className="tw-media-local"
          disabled={busy}
          onClick={() => (desktop ? void chooseNative() : fileInput.current?.click())}
        >
          <svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth="1.6">
            <rect x="3" y="4" width="18" height="16" rx="2.5" />
            <circle cx="9" cy="10" r="1.8" />
            <path d="M4 18l5-5 4 4 3-3 4 4" strokeLinejoin="round" />
          </svg>
          <span>{t('选择本地图片')}</span>
        </button>
        {!desktop && (
          <input
            ref={fileInput}
            type="file"
            accept={IMAGE_ACCEPT}
            hidden
            onChange={(event) => {
              const file = event.target.files?.[0];
              event.target.value = '';
              if (file) {
                void chooseFile(file);
              }
            }}
          />
        )}
        <label className="tw-dialog__label" htmlFor={addressId}>
          {t('图片地址')}
        </label>
        <input
          id={addressId}
          className="tw-dialog__input"
          type="url"
          placeholder="https://"
          value={address}
          autoComplete="off"
          spellCheck={false}
          autoFocus
          onChange={(event) => setAddress(event.target.value)}
          onKeyDown={(event) => {
            composingEnter.current = event.key === 'Enter' && (event.nativeEvent.isComposing || event.keyCode === 229);
          }}
        />
        <p className="tw-media-error" role="alert">
          {error}
        </p>
        <footer className="tw-media-dialog__footer">
          <span className="tw-media-dialog__spacer" />
          <button type="button" className="tw-dialog__btn" disabled={busy} onClick={onClose}>
            {t('取消')}
          </button>
          <button type="submit" className="tw-dialog__btn tw-dialog__btn--primary" disabled={busy}>
            {t('插入')}
          </button>
        </footer>
      </form>
    </MediaDialog>
  );
}
