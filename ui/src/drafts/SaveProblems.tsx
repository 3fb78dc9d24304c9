// The save-problems panel: the message line, drafts left by closed windows, and every draft whose
// problem is not dismissed, each with its ways out. Shown only while there is something to show.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useStore } from 'zustand';
import { t, translateError } from '../i18n';
import { appStore } from '../shell/app-store';
import type { DraftDocument } from './drafts-store';
import { draftsUi, reportFailure } from './drafts-ui-state';
import type { OrphanDraft } from './recovery';
import { drafts, recovery } from './window-drafts';

type Run = (action: () => unknown) => void;

function shownProblem(document: Readonly<DraftDocument>): boolean {
  return document.error !== undefined && document.dismissedError !== document.error;
}

function hiddenProblem(document: Readonly<DraftDocument>): boolean {
  return document.error !== undefined && document.dismissedError === document.error;
}

function ActionButton({ label, busy, danger, onClick }: { label: string; busy: boolean; danger?: boolean; onClick(): void }) {
  const className = 'twe-save-problems__button' + (danger ? ' twe-save-problems__button--danger' : '');
  return (
    <button type="button" className={className} disabled={busy} onClick={onClick}>
      {label}
    </button>
  );
}

function ProblemItem({ document, busy, run }: { document: Readonly<DraftDocument>; busy: boolean; run: Run }) {
  const { path } = document;
  const edited = document.draft !== document.base;
  const copy = () => run(() => recovery.saveCopy(path));
  return (
    <li className="twe-save-problems__item">
      <div className="twe-save-problems__path">{path}</div>
      <div className="twe-save-problems__error" role="alert">
        {translateError(document.error ?? '')}
      </div>
      {document.missing === true && (
        <p className="twe-save-problems__hint">
          {edited
            ? t('原笔记已不存在，未保存的草稿仍保留。可另存副本，或在回收站恢复原笔记。')
            : t('原笔记已不存在，没有未保存的修改。')}
        </p>
      )}
      <div className="twe-save-problems__actions">
        {document.missing === true ? (
          <>
            <ActionButton label={t('打开回收站')} busy={busy} onClick={() => run(() => appStore.getState().select('trash'))} />
            {edited && (
              <>
                <ActionButton label={t('将草稿另存为副本')} busy={busy} onClick={copy} />
                <ActionButton
                  label={t('放弃草稿')}
                  busy={busy}
                  danger
                  onClick={() => {
                    if (window.confirm(t('确定放弃此未保存草稿？此操作无法撤销。'))) {
                      run(() => drafts.forget(path));
                    }
                  }}
                />
              </>
            )}
          </>
        ) : (
          <>
            <ActionButton label={t('重试保存')} busy={busy} onClick={() => run(() => drafts.save(path))} />
            <ActionButton label={t('将草稿另存为副本')} busy={busy} onClick={copy} />
            <ActionButton
              label={t('使用磁盘版本')}
              busy={busy}
              onClick={() => {
                if (window.confirm(t('放弃此未保存草稿，使用磁盘版本？'))) {
                  run(() => drafts.useDisk(path));
                }
              }}
            />
          </>
        )}
        <ActionButton label={t('关闭提示')} busy={busy} onClick={() => run(() => drafts.dismissError(path))} />
      </div>
    </li>
  );
}

/** The `twe-save-problems` panel and the button that shows hidden save alerts again. */
export function SaveProblems() {
  useSyncExternalStore(drafts.subscribe, drafts.snapshot);
  const message = useStore(draftsUi, (state) => state.message);
  const [orphans, setOrphans] = useState<readonly OrphanDraft[]>([]);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let live = true;
    recovery.listOrphans().then(
      (found) => live && setOrphans(found),
      (error: unknown) => live && reportFailure(draftsUi, error),
    );
    return () => {
      live = false;
    };
  }, []);

  const run: Run = (action) => {
    setBusy(true);
    void (async () => {
      try {
        await action();
        await appStore.getState().refresh();
      } catch (error) {
        reportFailure(draftsUi, error);
      } finally {
        setBusy(false);
      }
    })();
  };

  const documents = [...drafts.documents.values()];
  const problems = documents.filter(shownProblem);
  const hidden = documents.filter(hiddenProblem).length;
  const open = message !== null || orphans.length > 0 || problems.length > 0;

  return (
    <>
      {open && (
        <section className="twe-save-problems" aria-label={t('保存与冲突处理')}>
          <h2 className="twe-save-problems__title">{t('保存与冲突处理')}</h2>
          {message !== null && (
            <div className="twe-save-problems__message" role="alert">
              <span className="twe-save-problems__message-text">{message}</span>
              <button type="button" className="twe-save-problems__button" onClick={() => draftsUi.setState({ message: null })}>
                {t('关闭提示')}
              </button>
            </div>
          )}
          <ul className="twe-save-problems__list">
            {orphans.map((orphan, index) => (
              <li className="twe-save-problems__item" key={`${orphan.storageKey}#${index}`}>
                <div className="twe-save-problems__path">{orphan.path}</div>
                <p className="twe-save-problems__hint">{t('发现上次独立窗口中未保存的草稿')}</p>
                <div className="twe-save-problems__actions">
                  <ActionButton
                    label={t('恢复为新笔记')}
                    busy={busy}
                    onClick={() =>
                      run(async () => {
                        await recovery.recoverOrphan(orphan);
                        setOrphans((list) => list.filter((candidate) => candidate !== orphan));
                      })
                    }
                  />
                </div>
              </li>
            ))}
            {problems.map((document) => (
              <ProblemItem key={document.path} document={document} busy={busy} run={run} />
            ))}
          </ul>
        </section>
      )}
      {hidden > 0 && (
        <button type="button" className="tw-toolbar-btn twe-save-problems__show-hidden" onClick={() => drafts.showErrors()}>
          {t('查看已隐藏的保存提示（{0}）', hidden)}
        </button>
      )}
    </>
  );
}
