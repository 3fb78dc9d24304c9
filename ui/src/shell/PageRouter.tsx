import { lazy, Suspense } from 'react';
import { SettingsPage } from '../settings';
import { NoteListPage, TrashPage } from '../views';
import { type Page, isNotebookPage, isNotePage } from './page';

type NotePageModule = typeof import('../note');
type NotePageExport = { default: NotePageModule['NotePage'] };

let notePageModule: NotePageModule | null = null;

/** The note page's code: the editor and everything behind it load when the first note opens, not with the window. */
export function loadNotePage(): Promise<NotePageModule> {
  return import('../note').then((module) => (notePageModule = module));
}

// Code loaded ahead (a window opened for a note) is handed over at once: React takes a thenable
// that answers synchronously without suspending, so the page is not held back for the fallback's
// reveal throttle (300 ms).
const NotePage = lazy(() => {
  const loaded = notePageModule;
  if (loaded) {
    const ready = { then: (resolve: (value: NotePageExport) => void) => resolve({ default: loaded.NotePage }) };
    return ready as unknown as Promise<NotePageExport>;
  }
  return loadNotePage().then((module) => ({ default: module.NotePage }));
});

/**
 * The page body for a page. The unsplit body's note page works on the store's current note;
 * a split pane passes `detached`, and its note page loads and keeps its own copy.
 */
export function PageRouter({ page, detached = false }: { page: Page; detached?: boolean }) {
  if (page === 'trash') {
    return <TrashPage />;
  }
  if (page === 'settings') {
    return <SettingsPage />;
  }
  if (isNotePage(page)) {
    return <Suspense fallback={null}>{detached ? <NotePage detachedPath={page.note} /> : <NotePage />}</Suspense>;
  }
  return <NoteListPage notebookPath={isNotebookPage(page) ? page.notebook : null} />;
}
