import { lazy, Suspense } from 'react';
import { SettingsPage } from '../settings';
import { NoteListPage, TrashPage } from '../views';
import { type Page, isNotebookPage, isNotePage } from './page';

/** The note page's code: the editor and everything behind it load when the first note opens, not with the window. */
export const loadNotePage = () => import('../note');

const NotePage = lazy(() => loadNotePage().then((module) => ({ default: module.NotePage })));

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
