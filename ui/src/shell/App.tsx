import { useEffect } from 'react';
import { drafts } from '../drafts';
import { language, useLanguage } from '../i18n';
import { appStore, client } from './app-store';
import { bootstrapPage, isNotePage } from './page';
import { loadNotePage } from './PageRouter';
import { Shell } from './Shell';

/**
 * Loads the library once, then opens the page a detached window was started for. A change of the
 * interface language rebuilds the shell; the application store lives on.
 */
export function App() {
  const current = useLanguage();
  useEffect(() => {
    // The core's tray menu follows the language of the window started last; it may be refused.
    client.setAppLanguage(language.get()).catch(() => undefined);
  }, []);
  useEffect(() => {
    let live = true;
    const page = bootstrapPage(window.location.search);
    if (page !== null && isNotePage(page)) {
      // A window opened for a note fetches the note page's code and reads the note while the
      // library loads; a failed read is met again, and shown, when the page opens.
      void loadNotePage();
      drafts.open(page.note).catch(() => undefined);
    }
    void appStore
      .getState()
      .bootstrap()
      .then(() => {
        if (live && page !== null) {
          void appStore.getState().select(page);
        }
      });
    return () => {
      live = false;
    };
  }, []);
  return <Shell key={current} />;
}
