import { useEffect, useMemo, useRef, useState } from 'react';
import { language, t } from '../i18n';
import { LibraryIcon } from '../library';
import { appStore, useApp } from '../shell/app-store';
import type { LibraryNote } from '../shell/commands';
import { Icon } from '../shell/Icon';
import { lastSegment } from '../shell/page';
import { DateText } from './DateText';
import { SORT_MODES, type SortMode, sortModeLabel, sortNotes } from './note-sort';
import { NotebookImport } from './NotebookImport';
import { notesBeneath } from './notes-beneath';
import { rowWindow } from './row-window';
import { useNoteSort } from './use-note-sort';

/** Height of one row of the list in pixels; the style sheet gives the rows the same. */
const ROW_HEIGHT = 64;
const OVERSCAN = 6;

function ignore(): void {}

/**
 * The note list of a notebook and everything beneath it, or with `notebookPath` null of the whole
 * library: sortable, favourites marked, a click opens the note.
 */
export function NoteListPage({ notebookPath }: { notebookPath: string | null }) {
  const notebooks = useApp((state) => state.notebooks);
  const favoriteKeys = useApp((state) => state.favoriteKeys);
  const [mode, setMode] = useNoteSort();
  const locale = language.get();
  const notes = useMemo(
    () => sortNotes(notesBeneath(notebooks, notebookPath), mode, favoriteKeys, locale),
    [notebooks, notebookPath, mode, favoriteKeys, locale],
  );
  const createNote = () => {
    const store = appStore.getState();
    (notebookPath === null ? store.createQuickNote() : store.createNoteInNotebook(notebookPath)).catch(ignore);
  };

  return (
    <section className="tw-page twe-notebook-page">
      <header className="tw-panel-header twe-notes-header">
        <div className="twe-notes-header__heading">
          <h1 className="twe-notes-header__title">{notebookPath === null ? t('笔记') : lastSegment(notebookPath)}</h1>
          <span className="twe-notes-header__count">{t('{0} 篇笔记', notes.length)}</span>
        </div>
        <label className="twe-notes-header__sort">
          <span>{t('排序')}</span>
          <select aria-label={t('笔记排序')} value={mode} onChange={(event) => setMode(event.target.value as SortMode)}>
            {SORT_MODES.map((choice) => (
              <option key={choice} value={choice}>
                {sortModeLabel(choice)}
              </option>
            ))}
          </select>
        </label>
        <button type="button" className="tw-toolbar-btn" onClick={createNote}>
          <Icon name="plus" size={15} />
          <span>{t('新建笔记')}</span>
        </button>
      </header>
      {notes.length === 0 ? (
        <div className="tw-empty">
          <Icon name="document-text" size={36} />
          <p>{t('暂无笔记')}</p>
        </div>
      ) : (
        <NoteRows notes={notes} favoriteKeys={favoriteKeys} locale={locale} />
      )}
      {notebookPath !== null && <NotebookImport notebookPath={notebookPath} />}
    </section>
  );
}

function NoteRows({ notes, favoriteKeys, locale }: { notes: LibraryNote[]; favoriteKeys: ReadonlySet<string>; locale: string }) {
  const scroller = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 800 });

  useEffect(() => {
    const element = scroller.current;
    if (!element) {
      return;
    }
    const measure = () => setView({ top: element.scrollTop, height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    element.addEventListener('scroll', measure, { passive: true });
    return () => {
      observer.disconnect();
      element.removeEventListener('scroll', measure);
    };
  }, []);

  const { start, end } = rowWindow(view.top, view.height, notes.length, ROW_HEIGHT, OVERSCAN);
  const favoriteLabel = t('已收藏');
  return (
    <div className="twe-notes" ref={scroller} role="list">
      <div className="twe-notes__spacer" style={{ height: notes.length * ROW_HEIGHT }}>
        <div className="twe-notes__window" style={{ transform: `translateY(${start * ROW_HEIGHT}px)` }}>
          {notes.slice(start, end).map((note) => (
            <div role="listitem" key={note.id}>
              <button type="button" className="twe-notes__item" data-note-path={note.id} onClick={() => void appStore.getState().select({ note: note.id })}>
                <LibraryIcon value={note.icon} size={20} fallback="document" className="twe-notes__icon" />
                <span className="twe-notes__main">
                  <span className="twe-note-title">
                    <span className="twe-note-title__text">{note.title}</span>
                    {favoriteKeys.has('note:' + note.id) && (
                      <span className="twe-note-star" role="img" aria-label={favoriteLabel} title={favoriteLabel}>
                        ★
                      </span>
                    )}
                  </span>
                  <span className="twe-notes__path">{note.notebookPath}</span>
                </span>
                <span className="twe-notes-dates">
                  <span>
                    {t('创建时间：')}
                    <DateText value={note.createdAt} locale={locale} />
                  </span>
                  <span>
                    {t('更新时间：')}
                    <DateText value={note.modifiedAt} locale={locale} />
                  </span>
                </span>
                <Icon name="chevron-right" size={16} className="twe-notes__chevron" />
              </button>
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
