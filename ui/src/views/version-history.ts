// The version history of one note as the panel shows it: the list, the selected version's text,
// and restoring it through the drafts store. Answers that arrive after the selection changed or
// the panel closed are dropped.
import { headingTitle } from '../drafts';
import { t } from '../i18n';
import type { NoteVersionInfo } from '../shell/commands';

export interface HistoryState {
  /** Null while the list loads (or when it failed). */
  versions: NoteVersionInfo[] | null;
  listError: string | null;
  selectedId: string | null;
  /** The selected version's text once read. */
  text: string | null;
  loadingText: boolean;
  restoring: boolean;
  /** A failure to read or restore a version. */
  error: string | null;
}

/** Before anything is listed. */
export const INITIAL_HISTORY: HistoryState = {
  versions: null,
  listError: null,
  selectedId: null,
  text: null,
  loadingText: false,
  restoring: false,
  error: null,
};

export interface HistoryDeps {
  listVersions(path: string): Promise<NoteVersionInfo[]>;
  readVersion(path: string, versionId: string): Promise<string>;
  drafts: {
    open(path: string): Promise<string>;
    stage(path: string, text: string): void;
    save(path: string): Promise<void>;
  };
  describe(failure: unknown): string;
  /** Gets the restored text to the note page, which shows and saves it. */
  onRestore(text: string): void;
  onClose(): void;
}

export interface VersionHistory {
  /** Lists the versions and selects the first. */
  start(): Promise<void>;
  select(versionId: string): Promise<void>;
  restore(): Promise<void>;
  /** Ends the panel: nothing that arrives afterwards is shown. */
  close(): void;
  getState(): HistoryState;
  subscribe(listener: () => void): () => void;
}

/** What a version's entry shows: the title of its heading, "(空)" translated, or the preview. */
export function versionLabel(preview: string): string {
  return headingTitle(preview) ?? (preview === '(空)' ? t('(空)') : preview);
}

/** Restoring needs the selected version's text and nothing else going on. */
export function canRestore(state: HistoryState): boolean {
  return state.selectedId !== null && state.text !== null && !state.loadingText && !state.restoring;
}

export function createVersionHistory(notePath: string, deps: HistoryDeps): VersionHistory {
  let state = INITIAL_HISTORY;
  let closed = false;
  const listeners = new Set<() => void>();

  function update(change: Partial<HistoryState>): void {
    if (closed) {
      return;
    }
    state = { ...state, ...change };
    for (const listener of [...listeners]) {
      listener();
    }
  }

  async function select(versionId: string): Promise<void> {
    if (closed || state.restoring) {
      return;
    }
    update({ selectedId: versionId, text: null, loadingText: true, error: null });
    try {
      const text = await deps.readVersion(notePath, versionId);
      if (state.selectedId === versionId) {
        update({ text, loadingText: false });
      }
    } catch (failure) {
      if (state.selectedId === versionId) {
        update({ loadingText: false, error: deps.describe(failure) });
      }
    }
  }

  function close(): void {
    closed = true;
    listeners.clear();
  }

  return {
    async start() {
      try {
        const versions = await deps.listVersions(notePath);
        update({ versions });
        const first = versions[0];
        if (first) {
          await select(first.id);
        }
      } catch (failure) {
        update({ listError: deps.describe(failure) });
      }
    },

    select,

    async restore() {
      const versionId = state.selectedId;
      if (closed || versionId === null || !canRestore(state)) {
        return;
      }
      update({ restoring: true, error: null });
      try {
        // Read again: the panel may have been open a while, and the restore must be exactly the file.
        const text = await deps.readVersion(notePath, versionId);
        await deps.drafts.open(notePath);
        deps.drafts.stage(notePath, text);
        await deps.drafts.save(notePath);
        if (closed) {
          return;
        }
        deps.onRestore(text);
        close();
        deps.onClose();
      } catch (failure) {
        update({ restoring: false, error: deps.describe(failure) });
      }
    },

    close,

    getState: () => state,

    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}
