import { useEffect } from 'react';
import { appStore } from './app-store';
import { bootstrapPage } from './page';
import { Shell } from './Shell';

/** Loads the library once, then opens the page a detached window was started for. */
export function App() {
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
  return <Shell />;
}
