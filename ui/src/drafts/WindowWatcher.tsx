// Mounted once in the shell for the window's whole life: runs the window watcher and, while the
// window saves before closing, shows the closing status and blocks all input.
import { useEffect } from 'react';
import { useStore } from 'zustand';
import { t } from '../i18n';
import { appStore } from '../shell/app-store';
import { listen } from '../shell/bridge';
import { call } from '../shell/commands';
import { draftsUi } from './drafts-ui-state';
import { blockUserInput } from './input-block';
import { startWindowWatcher } from './window-watcher';
import { drafts } from './window-drafts';

/** The window watcher and the `twe-closing` status. */
export function WindowWatcher() {
  const closing = useStore(draftsUi, (state) => state.closing);

  useEffect(() => {
    const watcher = startWindowWatcher({
      app: appStore,
      drafts,
      ui: draftsUi,
      listen,
      finishClose: (reply) => call('finish_close', reply),
      isHidden: () => document.visibilityState === 'hidden',
    });
    const check = () => void watcher.check();
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', check);
    return () => {
      window.removeEventListener('focus', check);
      document.removeEventListener('visibilitychange', check);
      watcher.stop();
    };
  }, []);

  useEffect(() => (closing ? blockUserInput(window) : undefined), [closing]);

  if (!closing) {
    return null;
  }
  return (
    <div className="twe-closing" role="status">
      <div className="twe-closing__box">
        <span className="twe-closing__spinner" aria-hidden="true" />
        {t('正在保存，请稍候…')}
      </div>
    </div>
  );
}
