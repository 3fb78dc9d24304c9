// The sync's state as the interface shows it, and the automatic sync of the main window.
import { t, translateError } from '../i18n';
import type { SyncStatus } from '../shell/commands';

/** The one line of sync state in the sidebar footer; null while sync is off. */
export function syncLine(status: SyncStatus | null, formatTime: (iso: string) => string): string | null {
  if (!status || status.remote === '') {
    return null;
  }
  if (status.running) {
    return t('正在同步…');
  }
  if (status.lastError !== null) {
    return t('同步失败：{0}', translateError(status.lastError));
  }
  return status.lastSync === null ? t('尚未同步') : t('上次同步：{0}', formatTime(status.lastSync));
}

/** What the automatic sync needs, injected so it runs without a window. */
export interface AutoSyncDeps {
  status(): Promise<SyncStatus>;
  syncNow(): Promise<unknown>;
  listen(event: 'twe-sync-status', handler: (status: SyncStatus) => void): () => void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export interface AutoSync {
  stop(): void;
}

/**
 * Syncs once at start and then every `autoMinutes` while a remote is set and the interval is
 * not 0; a changed setting (any window's `twe-sync-status`) restarts the interval. A failed
 * sync is already in the status, so it is not reported again here.
 */
export function startAutoSync(deps: AutoSyncDeps): AutoSync {
  let stopped = false;
  let timer: unknown = null;
  let period = 0;

  const run = () => {
    deps.syncNow().catch(() => undefined);
  };

  function schedule(status: SyncStatus, atStart: boolean): void {
    const next = status.remote === '' ? 0 : status.autoMinutes;
    if (stopped || (next === period && !atStart)) {
      return;
    }
    if (timer !== null) {
      deps.clearTimer(timer);
      timer = null;
    }
    period = next;
    if (period > 0) {
      if (atStart) {
        run();
      }
      const tick = () => {
        run();
        timer = deps.setTimer(tick, period * 60_000);
      };
      timer = deps.setTimer(tick, period * 60_000);
    }
  }

  const unlisten = deps.listen('twe-sync-status', (status) => schedule(status, false));
  deps.status().then(
    (status) => schedule(status, true),
    () => undefined,
  );
  return {
    stop() {
      stopped = true;
      unlisten();
      if (timer !== null) {
        deps.clearTimer(timer);
      }
    },
  };
}
