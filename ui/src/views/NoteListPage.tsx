import { useMemo } from 'react';
import { t } from '../i18n';
import { LibraryIcon } from '../library';
import { useApp } from '../shell/app-store';
import type { LibraryNote, LibraryNotebook } from '../shell/commands';
import { lastSegment } from '../shell/page';

function collect(notebooks: LibraryNotebook[], into: LibraryNote[]): LibraryNote[] {
  for (const notebook of notebooks) {
    into.push(...notebook.notes);
    collect(notebook.children, into);
  }
  return into;
}

function find(notebooks: LibraryNotebook[], path: string): LibraryNotebook | undefined {
  for (const notebook of notebooks) {
    const found = notebook.id === path ? notebook : find(notebook.children, path);
    if (found) {
      return found;
    }
  }
  return undefined;
}

/** The notes of one notebook and everything beneath it, or of the whole library, in tree order. */
export function NoteListPage({ notebookPath }: { notebookPath: string | null }) {
  const notebooks = useApp((state) => state.notebooks);
  const select = useApp((state) => state.select);
  const notes = useMemo(() => {
    if (notebookPath === null) {
      return collect(notebooks, []);
    }
    const notebook = find(notebooks, notebookPath);
    return notebook ? collect([notebook], []) : [];
  }, [notebooks, notebookPath]);
  return (
    <section className="twe-note-list">
      <h1 className="twe-note-list__title">{notebookPath === null ? t('笔记') : lastSegment(notebookPath)}</h1>
      <ul className="twe-note-list__items">
        {notes.map((note) => (
          <li key={note.id}>
            <button type="button" className="twe-note-list__item" onClick={() => void select({ note: note.id })}>
              <LibraryIcon value={note.icon} size={16} fallback="document" />
              <span className="twe-note-list__name">{note.title}</span>
              <span className="twe-note-list__where">{note.notebookPath}</span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
