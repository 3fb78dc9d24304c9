import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { drafts } from '../drafts';
import { t, translateError } from '../i18n';
import { useEditorPrefs } from '../settings';
import { client } from '../shell/app-store';
import { Icon } from '../shell/Icon';
import { useLibraryRoot } from '../shell/use-library-root';
import { type HistoryState, INITIAL_HISTORY, type VersionHistory, canRestore, createVersionHistory, versionLabel } from './version-history';

// The editor comes with the note page's code; the panel itself stays light.
const MarkdownEditor = lazy(() => import('../editor').then((module) => ({ default: module.MarkdownEditor })));

export interface VersionHistoryPanelProps {
  notePath: string;
  /** Receives the restored text, already saved; the note page shows it and saves it once more. */
  onRestore(text: string): void;
  onClose(): void;
}

function ignoreEdit(): void {}

/** The version history of a note: the versions, a read-only preview of one, and restoring it. */
export function VersionHistoryPanel({ notePath, onRestore, onClose }: VersionHistoryPanelProps) {
  const latest = useRef({ onRestore, onClose });
  latest.current = { onRestore, onClose };
  const [history, setHistory] = useState<VersionHistory | null>(null);
  const [state, setState] = useState<HistoryState>(INITIAL_HISTORY);
  const prefs = useEditorPrefs();
  const libraryRoot = useLibraryRoot();

  useEffect(() => {
    const made = createVersionHistory(notePath, {
      listVersions: (path) => client.listNoteVersions(path),
      readVersion: (path, id) => client.readNoteVersion(path, id),
      drafts,
      describe: translateError,
      onRestore: (text) => latest.current.onRestore(text),
      onClose: () => latest.current.onClose(),
    });
    setHistory(made);
    setState(made.getState());
    const unsubscribe = made.subscribe(() => setState(made.getState()));
    void made.start();
    return () => {
      unsubscribe();
      made.close();
    };
  }, [notePath]);

  const { versions, selectedId } = state;
  return (
    <section className="tw-history" role="dialog" aria-label={t('历史版本')}>
      <div className="tw-history__list">
        <header className="tw-history__head">
          <span className="tw-history__heading">{t('历史版本')}</span>
          <button type="button" className="tw-history__close" title={t('关闭')} aria-label={t('关闭')} onClick={onClose}>
            <Icon name="x-mark" size={15} />
          </button>
        </header>
        <div className="tw-history__entries">
          {versions === null && state.listError === null && <p className="tw-history__state">{t('加载中…')}</p>}
          {state.listError !== null && (
            <p className="tw-history__err" role="alert">
              {state.listError}
            </p>
          )}
          {versions !== null && versions.length === 0 && <p className="tw-history__state">{t('暂无历史版本。编辑并保存后会自动生成。')}</p>}
          {versions?.map((version) => (
            <button
              type="button"
              key={version.id}
              className={'tw-history__item' + (version.id === selectedId ? ' is-on' : '')}
              aria-pressed={version.id === selectedId}
              disabled={state.restoring}
              onClick={() => void history?.select(version.id)}
            >
              <span className="tw-history__time">{version.createdAt}</span>
              <span className="tw-history__preview">{versionLabel(version.preview)}</span>
            </button>
          ))}
        </div>
      </div>
      <div className="tw-history__detail">
        <header className="tw-history__detail-head">
          <span className="tw-history__heading">{selectedId === null ? t('选择一个版本') : t('版本预览')}</span>
          <button type="button" className="tw-history__restore" disabled={!canRestore(state)} onClick={() => void history?.restore()}>
            <Icon name="arrow-path" size={15} />
            <span>{t('恢复此版本')}</span>
          </button>
        </header>
        {state.error !== null && (
          <p className="tw-history__err" role="alert">
            {state.error}
          </p>
        )}
        <div className="tw-history__body" aria-label={t('历史版本内容')} aria-busy={state.loadingText}>
          {state.loadingText ? (
            <p className="tw-history__state">{t('加载中…')}</p>
          ) : (
            state.text !== null && (
              <Suspense fallback={<p className="tw-history__state">{t('加载中…')}</p>}>
                <MarkdownEditor
                  key={selectedId}
                  value={state.text}
                  onChange={ignoreEdit}
                  readOnly
                  notePath={notePath}
                  libraryRootPath={libraryRoot}
                  fontSize={Math.max(15, prefs.fontSize)}
                />
              </Suspense>
            )
          )}
        </div>
      </div>
    </section>
  );
}
