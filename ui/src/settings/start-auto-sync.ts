import { client } from '../shell/app-store';
import { listen, windowLabel } from '../shell/bridge';
import { startAutoSync } from './sync-status';

/** Starts the automatic sync in the main window only, so that one window drives it. */
export function startWindowAutoSync(): void {
  if (windowLabel() !== 'main') {
    return;
  }
  startAutoSync({
    status: () => client.syncStatus(),
    syncNow: () => client.syncNow(),
    listen: (event, handler) => listen(event, handler),
    setTimer: (run, ms) => window.setTimeout(run, ms),
    clearTimer: (timer) => window.clearTimeout(timer as number),
  });
}
