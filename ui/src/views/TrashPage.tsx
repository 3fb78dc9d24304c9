import { useCallback, useEffect, useRef, useState } from 'react';
import { language, t, translateError } from '../i18n';
import { appStore, client, useApp } from '../shell/app-store';
import type { LibraryTrashItem } from '../shell/commands';
import { Icon } from '../shell/Icon';
import { DateText } from './DateText';

/** The trash: every deleted note and notebook, to restore or delete for good. */
export function TrashPage() {
  const [items, setItems] = useState<LibraryTrashItem[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [working, setWorking] = useState(false);
  // Items trashed or restored elsewhere (the sidebar, another window) change the count.
  const trashCount = useApp((state) => state.trashCount);
  const live = useRef(true);

  const load = useCallback(async () => {
    try {
      const listed = await client.listTrash();
      if (live.current) {
        setItems(listed);
      }
    } catch (failure) {
      if (live.current) {
        setError(translateError(failure));
      }
    }
  }, []);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  useEffect(() => {
    void load();
  }, [load, trashCount]);

  /** Runs one trash command; afterwards the library and the list are read again either way. */
  const act = async (command: () => Promise<unknown>) => {
    setWorking(true);
    setError(null);
    try {
      await command();
    } catch (failure) {
      if (live.current) {
        setError(translateError(failure));
      }
    }
    await appStore
      .getState()
      .refresh()
      .catch((failure: unknown) => live.current && setError(translateError(failure)));
    await load();
    if (live.current) {
      setWorking(false);
    }
  };

  const locale = language.get();
  const count = items?.length ?? 0;
  return (
    <section className="tw-page twe-trash-page">
      <header className="tw-panel-header twe-trash-header">
        <div className="twe-notes-header__heading">
          <h1 className="twe-notes-header__title">{t('回收站')}</h1>
          <span className="twe-notes-header__count">{count === 0 ? t('暂无已删除内容') : t('{0} 项 · 可恢复或彻底删除', count)}</span>
        </div>
        {count > 0 && (
          <button
            type="button"
            className="tw-toolbar-btn is-danger"
            disabled={working}
            onClick={() => {
              if (window.confirm(t('清空回收站？此操作不可恢复。'))) {
                void act(() => client.emptyTrash());
              }
            }}
          >
            <Icon name="trash" size={15} />
            <span>{t('清空')}</span>
          </button>
        )}
      </header>
      {error && (
        <p className="tw-error" role="alert">
          {error}
        </p>
      )}
      {items !== null && items.length === 0 && (
        <div className="tw-empty">
          <Icon name="trash" size={36} />
          <p>{t('回收站是空的')}</p>
          <p className="tw-empty__hint">{t('删除的笔记与笔记本会出现在这里。')}</p>
        </div>
      )}
      {items !== null && items.length > 0 && (
        <ul className="tw-trash-list">
          {items.map((item) => (
            <li key={item.id} className="tw-trash-list__item" data-trash-id={item.id}>
              <Icon name={item.kind === 'notebook' ? 'folder' : 'document-text'} size={20} className="tw-trash-list__icon" />
              <div className="tw-trash-list__main">
                <div className="tw-trash-list__title">{item.title}</div>
                <div className="tw-trash-list__path">{item.originalPath}</div>
                <div className="tw-trash-list__dates">
                  <span>
                    {t('创建时间：')}
                    <DateText value={item.createdAt} locale={locale} />
                  </span>
                  <span>
                    {t('删除时间：')}
                    <DateText value={item.trashedAt} locale={locale} />
                  </span>
                </div>
              </div>
              <div className="tw-trash-list__actions">
                <button type="button" className="tw-toolbar-btn" disabled={working} onClick={() => void act(() => client.restoreTrashItem(item.id))}>
                  <Icon name="arrow-path" size={15} />
                  <span>{t('恢复')}</span>
                </button>
                <button
                  type="button"
                  className="tw-toolbar-btn is-danger is-icon"
                  disabled={working}
                  title={t('彻底删除')}
                  aria-label={t('彻底删除')}
                  onClick={() => {
                    if (window.confirm(t('彻底删除？'))) {
                      void act(() => client.permanentlyDeleteTrashItem(item.id));
                    }
                  }}
                >
                  <Icon name="trash" size={15} />
                </button>
              </div>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
