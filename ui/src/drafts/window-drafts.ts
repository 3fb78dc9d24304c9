// This window's drafts store and recovery actions, wired to the core, local storage and the
// window's label. The drafts are mirrored at once when the page goes away or is hidden.
import { windowLabel, windowLabels } from '../shell/bridge';
import { call } from '../shell/commands';
import { createDraftsStore, type DraftJournals, type DraftsStore } from './drafts-store';
import { createRecovery, type Recovery } from './recovery';
import { localStorageOrNull } from '../shell/local-storage';

const storage = localStorageOrNull();
const label = windowLabel();
const journals: DraftJournals = {
  read: (only) => call('read_window_drafts', { label: only ?? null }),
  async write({ record, replace }, other) {
    await call('write_window_drafts', { label: other ?? null, record, replace });
  },
};

/** The one drafts store of this window. */
export const drafts: DraftsStore = createDraftsStore({
  transport: {
    read: (path) => call('read_note', { path }),
    readIfChanged: (path, digest) => call('read_note_if_changed', { path, digest }),
    async write(path, content, expectedContent) {
      await call('write_note', { path, content, expectedContent });
    },
  },
  storage,
  journals,
  label,
});

if (typeof window !== 'undefined') {
  window.addEventListener('pagehide', () => void drafts.persistNow());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      void drafts.persistNow();
    }
  });
}

/** Conflict copies and orphan drafts of this window. */
export const recovery: Recovery = createRecovery({
  drafts,
  storage,
  journals,
  label,
  copyNote: (path, title, content) => call('copy_note_draft', { path, title, content }),
  windowLabels,
});
