// The window's side of the library's life: it applies path changes from other windows in order,
// drops the drafts of notes no longer shown, checks open notes against the disk now and then, and
// saves everything before the core may close the window.
import type { StoreApi } from 'zustand/vanilla';
import { t, translateError } from '../i18n';
import type { AppState } from '../shell/app-state';
import type { ClosePayload, PathChange } from '../shell/commands';
import { errorText } from '../shell/error-text';
import { notePathOf } from '../shell/page';
import type { DraftsStore } from './drafts-store';
import { type DraftsUiState, reportFailure } from './drafts-ui-state';

/** The period of the check against the disk. */
export const CHECK_INTERVAL_MS = 2500;

/** The fields and actions of the application store the watcher uses. */
export type WatchedApp = Pick<AppState, 'tabs' | 'selected' | 'notePath' | 'applyPathChange' | 'refresh'>;

/** The part of the application store the watcher uses (a zustand store fits). */
export interface WatchedAppStore {
  getState(): WatchedApp;
  subscribe(listener: (state: WatchedApp, previous: WatchedApp) => void): () => void;
}

/** Everything the watcher acts on, injected so the logic runs without a window. */
export interface WatcherDeps {
  app: WatchedAppStore;
  drafts: Pick<DraftsStore, 'documents' | 'pruneClosed' | 'checkExternal' | 'flush'>;
  ui: StoreApi<DraftsUiState>;
  /** Subscribes to a core event; returns the unsubscribe function. */
  listen<T>(event: string, handler: (payload: T) => void): () => void;
  /** Sends `finish_close` with these arguments. */
  finishClose(reply: ClosePayload & { success: boolean }): Promise<unknown>;
  /** Whether the page is hidden; checks wait until it shows again. */
  isHidden(): boolean;
}

/** A running watcher. */
export interface WindowWatcher {
  /** Prunes, checks every draft against the disk and refreshes the library; skipped while one runs, when hidden or stopped. */
  check(): Promise<void>;
  /** Ends the periodic check and the event subscriptions. */
  stop(): void;
}

/** The note paths the window shows: every tab's note, the selected page's and the body's. */
export function openNotePaths(state: Pick<WatchedApp, 'tabs' | 'selected' | 'notePath'>): Set<string> {
  const paths = [...state.tabs.map((tab) => notePathOf(tab.page)), notePathOf(state.selected), state.notePath];
  return new Set(paths.filter((path): path is string => path !== null));
}

/** Starts watching: core events, store changes and the periodic check every 2.5 s. */
export function startWindowWatcher({ app, drafts, ui, listen, finishClose, isHidden }: WatcherDeps): WindowWatcher {
  let stopped = false;
  let checking = false;
  // Each path change waits for the previous one; the chain never rejects.
  let changes: Promise<void> = Promise.resolve();

  const report = (error: unknown) => reportFailure(ui, error);

  function prune(): void {
    drafts.pruneClosed(openNotePaths(app.getState()));
  }

  async function check(): Promise<void> {
    if (checking || stopped || isHidden()) {
      return;
    }
    checking = true;
    try {
      prune();
      for (const path of [...drafts.documents.keys()]) {
        await drafts.checkExternal(path);
      }
      await app.getState().refresh();
    } catch (error) {
      report(error);
    } finally {
      checking = false;
    }
  }

  async function saveBeforeClose(payload: ClosePayload): Promise<void> {
    ui.setState({ closing: true });
    const received = changes;
    let success = false;
    try {
      await received;
      await drafts.flush();
      success = true;
    } catch (error) {
      ui.setState({ closing: false, message: t('尚未保存，窗口保持打开：{0}', translateError(errorText(error))) });
    }
    try {
      await finishClose({ ...payload, success });
    } catch (error) {
      // The core could not close the window: it stays, so it must take input again.
      ui.setState({ closing: false });
      report(error);
    }
  }

  const unsubscribers = [
    listen<PathChange>('twe-path-changed', (change) => {
      changes = changes.then(() => app.getState().applyPathChange(change)).catch(report);
    }),
    listen<ClosePayload>('twe-save-before-close', (payload) => void saveBeforeClose(payload)),
    listen<null>('twe-close-cancelled', () => ui.setState({ closing: false })),
    // A sync changed the library: look at the disk now rather than at the next tick.
    listen<null>('twe-library-synced', () => void check()),
    app.subscribe((state, previous) => {
      if (state.tabs !== previous.tabs || state.selected !== previous.selected || state.notePath !== previous.notePath) {
        prune();
      }
    }),
  ];
  const timer = setInterval(() => void check(), CHECK_INTERVAL_MS);

  return {
    check,
    stop() {
      stopped = true;
      clearInterval(timer);
      for (const unsubscribe of unsubscribers) {
        unsubscribe();
      }
    },
  };
}
