import { useEffect } from 'react';
import { language, useLanguage } from '../i18n';
import { appStore, client } from './app-store';
import { bootstrapPage } from './page';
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
    void appStore
      .getState()
      .bootstrap()
      .then(() => {
        const page = bootstrapPage(window.location.search);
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
