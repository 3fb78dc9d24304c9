// Ways out for drafts that cannot be saved where they belong: a conflicting draft becomes a copy
// beside its note, and the drafts left by windows that are gone become new notes.
import { t } from '../i18n';
import { lastSegment } from '../shell/page';
import { replayJournal } from './draft-journal';
import { DRAFTS_KEY_PREFIX, type DraftJournals, draftsKey, type DraftsStore, newerInStorage } from './drafts-store';

/** A draft persisted by a window that is no longer open. */
export interface OrphanDraft {
  path: string;
  draft: string;
  /** The local-storage key it was found under. */
  storageKey: string;
  /** When its mirror wrote it, if it says. */
  written?: number;
}

/** Local storage as recovery reads it: keys are enumerated. Any call may throw. */
export type RecoveryStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem' | 'key' | 'length'>;

/** What the recovery actions are built on. */
export interface RecoveryOptions {
  drafts: Pick<DraftsStore, 'documents' | 'open' | 'useDisk' | 'forget'>;
  storage: RecoveryStorage | null;
  /** The core's journals of unsaved drafts; drafts of windows that are gone are found there too. */
  journals?: DraftJournals | null;
  /** This window's label. */
  label: string;
  /** `copy_note_draft`: creates a note with the title and text beside `path`; resolves with its path. */
  copyNote(path: string, title: string, content: string): Promise<string>;
  /** The labels of every open window. */
  windowLabels(): Promise<string[]>;
}

/** The recovery actions of one window. */
export interface Recovery {
  /** Saves the note's draft as a new note "{name} 冲突副本", then reloads the note from disk; resolves with the new path. */
  saveCopy(path: string): Promise<string>;
  /** The unsaved drafts of windows that are no longer open. */
  listOrphans(): Promise<OrphanDraft[]>;
  /** Saves an orphan draft as a new note "{name} 恢复草稿" and drops it from its key; resolves with the new path. */
  recoverOrphan(orphan: OrphanDraft): Promise<string>;
}

function parsedArray(text: string | null): unknown[] | null {
  if (text === null) {
    return null;
  }
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

function entryFields(entry: unknown): Record<string, unknown> {
  return typeof entry === 'object' && entry !== null ? (entry as Record<string, unknown>) : {};
}

/** Creates the recovery actions of one window. */
export function createRecovery({ drafts, storage, journals = null, label, copyNote, windowLabels }: RecoveryOptions): Recovery {
  const labelOf = (storageKey: string) => storageKey.slice(DRAFTS_KEY_PREFIX.length);

  // A window that is gone and left no unsaved draft has its journal removed: it would only hold
  // the clean texts of its notes, read again by every window that starts.
  async function journalOrphans(open: Set<string>): Promise<OrphanDraft[]> {
    const found = journals === null ? [] : await journals.read().catch(() => []);
    return found
      .filter((window) => !open.has(draftsKey(window.label)))
      .flatMap((window) => {
        const unsaved = replayJournal(window.journal);
        if (unsaved.length === 0) {
          journals?.write({ record: '', replace: true }, window.label).catch(() => undefined);
        }
        return unsaved.map((entry) => ({ path: entry.path, draft: entry.draft, storageKey: draftsKey(window.label), ...(entry.written === undefined ? {} : { written: entry.written }) }));
      });
  }

  // The journal of a window that is gone keeps every draft but the recovered note's (an older
  // draft of it, when local storage held the newer one, goes too).
  async function dropFromJournal(orphan: OrphanDraft): Promise<void> {
    const found = journals === null ? [] : await journals.read(labelOf(orphan.storageKey));
    const window = found.find((candidate) => draftsKey(candidate.label) === orphan.storageKey);
    if (journals === null || !window) {
      return;
    }
    const rest = replayJournal(window.journal).filter((entry) => entry.path !== orphan.path);
    await journals.write({ record: rest.length === 0 ? '' : JSON.stringify({ snapshot: rest }), replace: true }, labelOf(orphan.storageKey));
  }

  return {
    async saveCopy(path) {
      const document = drafts.documents.get(path);
      if (!document) {
        throw new Error(t('草稿不存在'));
      }
      const copy = await copyNote(document.path, t('{0} 冲突副本', lastSegment(document.path)), document.draft);
      await drafts.open(copy);
      try {
        await drafts.useDisk(path);
      } catch {
        // The original is gone; its text now lives in the copy.
        drafts.forget(path);
      }
      return copy;
    },

    async listOrphans() {
      if (storage === null && journals === null) {
        return [];
      }
      const open = new Set([label, ...(await windowLabels())].map(draftsKey));
      const keys: string[] = [];
      for (let index = 0; storage !== null && index < storage.length; index += 1) {
        const key = storage.key(index);
        if (key !== null && key.startsWith(DRAFTS_KEY_PREFIX) && !open.has(key)) {
          keys.push(key);
        }
      }
      const stored = keys.flatMap((storageKey) =>
        (parsedArray(storage?.getItem(storageKey) ?? null) ?? []).flatMap((entry): OrphanDraft[] => {
          const { path, base, draft, written } = entryFields(entry);
          return typeof path === 'string' && typeof draft === 'string' && draft !== base
            ? [{ path, draft, storageKey, ...(typeof written === 'number' ? { written } : {}) }]
            : [];
        }),
      );
      // A draft both mirrors kept is offered once, as the mirror written last holds it.
      const journalled = await journalOrphans(open);
      const place = (orphan: OrphanDraft) => orphan.storageKey + '\n' + orphan.path;
      const inStorage = new Map(stored.map((orphan) => [place(orphan), orphan]));
      const fromJournal = journalled.filter((orphan) => !newerInStorage(inStorage.get(place(orphan))?.written, orphan.written));
      const seen = new Set(fromJournal.map(place));
      return [...stored.filter((orphan) => !seen.has(place(orphan))), ...fromJournal];
    },

    async recoverOrphan(orphan) {
      const copy = await copyNote(orphan.path, t('{0} 恢复草稿', lastSegment(orphan.path)), orphan.draft);
      await drafts.open(copy);
      const entries = parsedArray(storage?.getItem(orphan.storageKey) ?? null);
      if (storage !== null && entries !== null) {
        // A key holds one entry per path; the recovered draft stands for both mirrors' copies.
        const rest = entries.filter((entry) => entryFields(entry).path !== orphan.path);
        if (rest.length === 0) {
          storage.removeItem(orphan.storageKey);
        } else {
          storage.setItem(orphan.storageKey, JSON.stringify(rest));
        }
      }
      await dropFromJournal(orphan);
      return copy;
    },
  };
}
