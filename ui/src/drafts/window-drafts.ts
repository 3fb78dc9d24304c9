// This window's drafts store and recovery actions, wired to the core, local storage and the
// window's label.
import { windowLabel, windowLabels } from '../shell/bridge';
import { call } from '../shell/commands';
import { createDraftsStore, type DraftsStore } from './drafts-store';
import { createRecovery, type Recovery } from './recovery';
import { localStorageOrNull } from '../shell/local-storage';


const storage = localStorageOrNull();
const label = windowLabel();

/** The one drafts store of this window. */
export const drafts: DraftsStore = createDraftsStore({
  transport: {
    read: (path) => call('read_note', { path }),
    async write(path, content, expectedContent) {
      await call('write_note', { path, content, expectedContent });
    },
  },
  storage,
  label,
});

/** Conflict copies and orphan drafts of this window. */
export const recovery: Recovery = createRecovery({
  drafts,
  storage,
  label,
  copyNote: (path, title, content) => call('copy_note_draft', { path, title, content }),
  windowLabels,
});
