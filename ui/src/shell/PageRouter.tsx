import { NotePage } from '../note';
import { SettingsPage } from '../settings';
import { NoteListPage, TrashPage } from '../views';
import { type Page, isNotebookPage, isNotePage } from './page';

/** The page body for the selected page. */
export function PageRouter({ page }: { page: Page }) {
  if (page === 'trash') {
    return <TrashPage />;
  }
  if (page === 'settings') {
    return <SettingsPage />;
  }
  if (isNotePage(page)) {
    return <NotePage />;
  }
  return <NoteListPage notebookPath={isNotebookPage(page) ? page.notebook : null} />;
}
