// One window's drafts: every open note is edited in a document here. Saves use optimistic
// concurrency (the core writes only if the file still holds `base`), every unsaved document is
// mirrored to local storage and to the core's journal so a crash loses nothing, and disk changes,
// renames and moves are followed without ever dropping unsaved text.
//
// Typing stages the editor's text object with the changes that made it: the full string of a
// draft is built only when someone reads `draft`, and the mirrors are written at most once per
// interval, the journal with only the changes typed since its last write.
import type { ChangeSet, Text } from '@codemirror/state';
import { t } from '../i18n';
import type { NoteTextCheck, PathChange } from '../shell/commands';
import { errorText } from '../shell/error-text';
import { lastSegment } from '../shell/page';
import { coalescedWriter } from './coalesced-writer';
import { JournalState, type JournalWrite, type PersistedDraft, replayJournal } from './draft-journal';
import { textOf } from './text-object';
import { retitle } from './title';

/** Every window's drafts key starts with this. */
export const DRAFTS_KEY_PREFIX = 'tarnwick-editor.drafts.';

/** The drafts key of a window label. */
export function draftsKey(label: string): string {
  return DRAFTS_KEY_PREFIX + label;
}

/** One open note's draft; unsaved edits exist while `draft` differs from `base`. */
export interface DraftDocument {
  path: string;
  base: string;
  /** The current text; built from `draftText` when first read after an edit. */
  draft: string;
  /** The current text as the editor holds it (the same object while nothing changes it). */
  readonly draftText: Text;
  saving: boolean;
  error?: string;
  external?: string;
  missing?: boolean;
  dismissedError?: string;
}

/** The content commands of the core: read a note, write it if the file still holds `expectedContent`. */
export interface DraftTransport {
  read(path: string): Promise<string>;
  /** Reads a note whose text with digest `digest` (or '' for none) the page already holds. */
  readIfChanged(path: string, digest: string): Promise<NoteTextCheck>;
  write(path: string, content: string, expectedContent: string): Promise<void>;
}

/** The part of local storage the drafts use. Any call may throw. */
export type DraftStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** The core's journals of unsaved drafts, one per window label. */
export interface DraftJournals {
  /** Every window's journal text, or only window `only`'s. */
  read(only?: string): Promise<{ label: string; journal: string }[]>;
  /** Writes to this window's journal, or to `label`'s when given. */
  write(write: JournalWrite, label?: string): Promise<void>;
}

/** Edits of a staged text: the changes that turned `startText` into it. */
export interface StagedEdit {
  changes: ChangeSet;
  startText: Text;
}

/** How often, at most, the drafts are mirrored while typing goes on: a key reaches the disk within this and one write. */
export const PERSIST_INTERVAL_MS = 100;
/**
 * How often, at most, local storage is rewritten while the core's journal keeps the drafts: a
 * rewrite holds every unsaved note whole, so it waits longer than the journal's few bytes.
 */
export const STORAGE_INTERVAL_MS = 2000;
/**
 * The longest document (base and draft together, in UTF-16 units) local storage is given while
 * the core's journal keeps the drafts: writing a larger one stalls the page every few seconds and
 * may not fit the quota at all, and the journal already holds it.
 */
export const STORAGE_DOCUMENT_LIMIT = 512 * 1024;

/** What a drafts store is built on. */
export interface DraftsStoreOptions {
  transport: DraftTransport;
  storage: DraftStorage | null;
  /** The core's journals; without them only local storage keeps the drafts. */
  journals?: DraftJournals | null;
  /** This window's label; the drafts persist under `tarnwick-editor.drafts.` + label. */
  label: string;
  /** Timers of the mirror writes; tests pass fakes. */
  timers?: { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };
}

/** The drafts store of one window. Failures of the core reach callers as the core's message. */
export interface DraftsStore {
  /** Documents by path, in insertion order (the order of `flush`). Read only; changes come with a notification. */
  readonly documents: ReadonlyMap<string, Readonly<DraftDocument>>;
  /** The draft of the note, reading it from the core the first time. */
  open(path: string): Promise<string>;
  /** `open`, answering the draft's text object (what the editor is given). */
  openText(path: string): Promise<Text>;
  /** Replaces the draft of a loaded note (with the edit that made it, when the editor knows it); throws when the note has not been opened. */
  stage(path: string, text: string | Text, edit?: StagedEdit): void;
  /** Whether the document has unsaved edits, without building its text. */
  unsaved(path: string): boolean;
  /** Writes the mirrors now (local storage and the core's journal); resolves when written. */
  persistNow(): Promise<void>;
  /** Saves the note until the disk holds its latest draft; rejects with the write's failure. */
  save(path: string): Promise<void>;
  /** Saves every document in order; the first failure stops and rejects. */
  flush(): Promise<void>;
  /** Compares the note with the disk: follows changes of unedited notes, reports conflicts and missing notes. */
  checkExternal(path: string): Promise<void>;
  /** Hides the current problem, or drops a missing note without unsaved edits. */
  dismissError(path: string): void;
  /** Shows every hidden problem again. */
  showErrors(): void;
  /** Drops the clean, idle documents of notes no longer open; returns how many went. */
  pruneClosed(openPaths: ReadonlySet<string>): number;
  /** Replaces the document by the text on disk, discarding its draft. */
  useDisk(path: string): Promise<void>;
  /** Drops the documents at and under the path. */
  forget(path: string): void;
  /** Moves the documents of a renamed or moved note or notebook to their new paths. */
  relocate(change: PathChange): Promise<void>;
  /** Installs persisted drafts (entries of unknown shape are skipped), marked as found unsaved. */
  recover(entries: readonly unknown[]): void;
  /** Calls the listener after every change; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
  /** A number that grows with every change, for views that subscribe. */
  snapshot(): number;
}

const MISSING_NOTE = ['笔记不存在或已移到回收站', 'The note does not exist or has been moved to Trash.'];

// A document keeps its draft as a string, as the editor's text object, or both; each is made from
// the other when first asked for. The base's text object is kept beside it so that comparing
// draft and base follows the structure the two share instead of reading the whole note.
interface StoredDocument extends DraftDocument {
  setDraftText(text: Text): void;
  setBase(base: string, text?: Text): void;
  unsaved(): boolean;
  /** The draft's text object when it is the current one, else null. */
  currentText(): Text | null;
}

function storedDocument(path: string, base: string, draft: string = base, fields: Partial<DraftDocument> = {}): StoredDocument {
  let draftString: string | null = draft;
  let draftText: Text | null = null;
  let baseString = base;
  let baseText: Text | null = null;
  const baseTextOf = (): Text => (baseText ??= textOf(baseString));
  const document = { path, saving: false, ...fields } as StoredDocument;
  const hidden = (value: unknown) => ({ enumerable: false, value });
  Object.defineProperties(document, {
    base: { enumerable: true, get: () => baseString, set: (value: string) => document.setBase(value) },
    draft: {
      enumerable: true,
      get: () => (draftString ??= (draftText as Text).toString()),
      set(value: string) {
        draftString = value;
        draftText = null;
      },
    },
    draftText: {
      enumerable: false,
      get: () => (draftText ??= draftString === baseString ? baseTextOf() : textOf(draftString as string)),
    },
    setDraftText: hidden((text: Text) => {
      draftText = text;
      draftString = null;
    }),
    setBase: hidden((value: string, text?: Text) => {
      baseString = value;
      baseText = text ?? null;
    }),
    unsaved: hidden(() => {
      if (draftString !== null) {
        return draftString !== baseString;
      }
      // A base with carriage returns has no text object that gives it back.
      return baseString.includes('\r') ? document.draft !== baseString : !(draftText as Text).eq(baseTextOf());
    }),
    currentText: hidden(() => draftText),
  });
  return document;
}

function unsaved(document: StoredDocument): boolean {
  return document.unsaved();
}

// Documents are persisted with their fields in declared order.
function persisted(document: DraftDocument): PersistedDraft {
  const { path, base, draft, saving, error, external, missing, dismissedError } = document;
  return { path, base, draft, saving, error, external, missing, dismissedError };
}

function cleared(document: DraftDocument, ...fields: ('error' | 'external' | 'dismissedError' | 'missing')[]): void {
  for (const field of fields) {
    delete document[field];
  }
}

/** When local storage's entry for `path` was written, if it says. */
function writtenAt(entries: readonly unknown[], path: string): number | undefined {
  const entry = entries.find((candidate) => typeof candidate === 'object' && candidate !== null && (candidate as PersistedDraft).path === path) as PersistedDraft | undefined;
  return typeof entry?.written === 'number' ? entry.written : undefined;
}

/**
 * Whether local storage's copy of a draft was written after the journal's. Without both times the
 * journal wins: it is the mirror that holds every size.
 */
export function newerInStorage(stored: number | undefined, journalled: number | undefined): boolean {
  return stored !== undefined && journalled !== undefined && stored > journalled;
}

/** Creates the drafts store of one window and recovers the drafts it left unsaved last time. */
export function createDraftsStore({ transport, storage, journals = null, label, timers }: DraftsStoreOptions): DraftsStore {
  const key = draftsKey(label);
  const documents = new Map<string, StoredDocument>();
  const running = new Map<string, Promise<void>>();
  const listeners = new Set<() => void>();
  const journal = new JournalState();
  let version = 0;
  let storageFailure: string | null = null;
  let journalFailure: string | null = null;

  const pendingDocuments = (): StoredDocument[] => [...documents.values()].filter(unsaved);

  function writeStorage(pending: StoredDocument[]): void {
    if (storage === null) {
      return;
    }
    try {
      if (pending.length === 0) {
        storage.removeItem(key);
      } else {
        const written = Date.now();
        storage.setItem(key, JSON.stringify(pending.map((document) => ({ ...persisted(document), written }))));
      }
      storageFailure = null;
    } catch (failure) {
      storageFailure = errorText(failure);
    }
  }

  async function writeJournal(): Promise<void> {
    if (journals === null) {
      return;
    }
    // What the journal held at start-up is read before it is written over.
    await recovered;
    try {
      const clean = () => [...documents.values()].filter((document) => !unsaved(document)).map(({ path, base }) => ({ path, base }));
      for (const write of journal.take(Date.now(), () => pendingDocuments().map(persisted), clean)) {
        await journals.write(write);
      }
      journalFailure = null;
    } catch (failure) {
      journal.failed();
      journalFailure = errorText(failure);
      // Without the journal, local storage is all there is: it is written now.
      writeStorage(pendingDocuments());
    }
    reportMirrorFailure();
  }

  // A draft is lost in a crash only when neither mirror holds it: local storage alone cannot hold
  // a large note, and the journal needs the core.
  function reportMirrorFailure(): void {
    const failure = storage === null || storageFailure !== null ? (journals === null ? storageFailure : journalFailure) : null;
    if (failure === null) {
      return;
    }
    const error = t('草稿恢复缓存写入失败：{0}', failure);
    let changed = false;
    for (const document of pendingDocuments()) {
      if (document.error !== error) {
        document.error = error;
        changed = true;
      }
    }
    if (changed) {
      version += 1;
      journal.reset();
      writer.schedule();
      callListeners();
    }
  }

  const journalWriter = coalescedWriter(writeJournal, PERSIST_INTERVAL_MS, timers);
  const fitsStorage = (document: StoredDocument) => document.base.length + (document.currentText()?.length ?? document.draft.length) <= STORAGE_DOCUMENT_LIMIT;
  const storageWriter = coalescedWriter(
    () => {
      const pending = pendingDocuments();
      writeStorage(journals !== null && journalFailure === null ? pending.filter(fitsStorage) : pending);
      reportMirrorFailure();
    },
    journals === null ? PERSIST_INTERVAL_MS : STORAGE_INTERVAL_MS,
    timers,
  );
  const writer = {
    schedule(): void {
      storageWriter.schedule();
      journalWriter.schedule();
    },
    async now(): Promise<void> {
      await Promise.all([storageWriter.now(), journalWriter.now()]);
    },
  };

  function callListeners(): void {
    for (const listener of [...listeners]) {
      try {
        listener();
      } catch (failure) {
        // A broken view must not keep the change from the others.
        console.error(failure);
      }
    }
  }

  /** Every change but typed edits: the journal starts over with a snapshot. */
  function notify(): void {
    journal.reset();
    changed();
  }

  function changed(): void {
    version += 1;
    writer.schedule();
    callListeners();
  }

  function readErrorPrefixes(): string[] {
    return ['无法读取笔记：', t('无法读取笔记：{0}', '')];
  }

  function current(document: StoredDocument): boolean {
    return documents.get(document.path) === document;
  }

  /** Waits until no save runs for any path the test accepts; failures of those saves are ignored. */
  async function settle(affects: (path: string) => boolean): Promise<void> {
    for (;;) {
      const pending = [...running].filter(([path]) => affects(path)).map(([, save]) => save);
      if (pending.length === 0) {
        return;
      }
      await Promise.allSettled(pending);
    }
  }

  async function writeLoop(document: StoredDocument): Promise<void> {
    document.saving = true;
    notify();
    try {
      // Edits made while a write runs are picked up by the next turn.
      while (unsaved(document) && current(document)) {
        const text = document.currentText();
        const content = document.draft;
        try {
          await transport.write(document.path, content, document.base);
        } catch (failure) {
          document.error = errorText(failure);
          throw failure;
        }
        document.setBase(content, text ?? undefined);
        cleared(document, 'error', 'external', 'dismissedError');
        document.missing = false;
        notify();
      }
    } finally {
      document.saving = false;
      notify();
      // A saved draft leaves the mirrors at once, so that a later crash does not offer it again.
      void writer.now();
    }
  }

  async function save(path: string): Promise<void> {
    for (let pending = running.get(path); pending; pending = running.get(path)) {
      await pending;
    }
    const document = documents.get(path);
    if (!document || !unsaved(document)) {
      return;
    }
    const run = writeLoop(document);
    running.set(path, run);
    try {
      await run;
    } finally {
      if (running.get(path) === run) {
        running.delete(path);
      }
    }
  }

  // The text last seen on disk for a document and its digest: an unchanged large note is not sent again.
  const lastSeen = new WeakMap<StoredDocument, NoteTextCheck & { text: string }>();

  async function checkExternal(path: string): Promise<void> {
    const document = documents.get(path);
    if (!document || document.saving) {
      return;
    }
    const base = document.base;
    const same = () => documents.get(path) === document && document.path === path;
    let disk: string;
    try {
      const seen = lastSeen.get(document);
      const check = await transport.readIfChanged(path, seen?.digest ?? '');
      disk = check.text ?? seen!.text;
      lastSeen.set(document, { digest: check.digest, text: disk });
    } catch (failure) {
      if (!same()) {
        return;
      }
      const message = errorText(failure);
      const error = t('无法读取笔记：{0}', message);
      const missing = MISSING_NOTE.some((text) => message.includes(text));
      if (document.error !== error || document.missing !== missing) {
        document.error = error;
        document.missing = missing;
        notify();
      }
      return;
    }
    if (!same() || document.saving || document.base !== base) {
      return;
    }
    const wasMissing = document.missing === true;
    delete document.missing;
    if (disk === base) {
      const unreadable = readErrorPrefixes().some((prefix) => document.error?.startsWith(prefix) === true);
      if (wasMissing || unreadable) {
        cleared(document, 'error', 'dismissedError');
        notify();
      }
      return;
    }
    if (!unsaved(document)) {
      // An unedited note follows changes made elsewhere silently.
      document.base = disk;
      document.draft = disk;
      cleared(document, 'error', 'external', 'dismissedError');
      notify();
      return;
    }
    const conflict = t('CONFLICT: 检测到外部修改，你的编辑仍保留在草稿中');
    if (document.external !== disk || document.error !== conflict || wasMissing) {
      document.external = disk;
      document.error = conflict;
      notify();
    }
  }

  async function relocate(change: PathChange): Promise<void> {
    const { from, to, kind } = change;
    const affects = (path: string) => path === from || (kind === 'notebook' && path.startsWith(from + '/'));
    await settle(affects);
    const retitled = kind === 'note' && typeof change.before === 'string' && typeof change.after === 'string';
    const moved = new Set<StoredDocument>();
    const entries = [...documents.values()].map((document): [string, StoredDocument] => {
      const path = to + document.path.slice(from.length);
      if (!affects(document.path) || path === document.path) {
        return [document.path, document];
      }
      if (retitled) {
        const name = lastSegment(path);
        const unedited = !unsaved(document);
        const onDisk = document.base === change.before;
        document.base = onDisk ? (change.after as string) : retitle(document.base, name);
        document.draft = unedited && onDisk ? (change.after as string) : retitle(document.draft, name);
      }
      document.path = path;
      cleared(document, 'error', 'external');
      moved.add(document);
      return [path, document];
    });
    if (moved.size === 0) {
      return;
    }
    // Re-key in place so the map keeps its order and its identity; a moved document takes its
    // new path even from a stale document left there.
    const taken = new Set([...moved].map((document) => document.path));
    documents.clear();
    for (const [path, document] of entries) {
      if (moved.has(document) || !taken.has(path)) {
        documents.set(path, document);
      }
    }
    notify();
  }

  function recover(entries: readonly unknown[]): void {
    let added = false;
    for (const entry of entries) {
      if (typeof entry !== 'object' || entry === null) {
        continue;
      }
      const { path, base, draft } = entry as Record<string, unknown>;
      if (typeof path !== 'string' || typeof base !== 'string' || typeof draft !== 'string' || draft === base) {
        continue;
      }
      if (documents.has(path)) {
        continue;
      }
      documents.set(path, storedDocument(path, base, draft, { error: t('发现上次未保存的草稿') }));
      added = true;
    }
    if (added) {
      notify();
    }
  }

  const store: DraftsStore = {
    documents,

    async open(path) {
      const existing = documents.get(path);
      if (existing) {
        return existing.draft;
      }
      await recovered;
      const text = await transport.read(path);
      let document = documents.get(path);
      if (!document) {
        document = storedDocument(path, text);
        documents.set(path, document);
        notify();
      }
      return document.draft;
    },

    async openText(path) {
      await store.open(path);
      const document = documents.get(path);
      if (!document) {
        throw new Error(t('草稿不存在'));
      }
      return document.draftText;
    },

    stage(path, text, edit) {
      const document = documents.get(path);
      if (!document) {
        throw new Error(t('笔记尚未加载，不能保存'));
      }
      if (typeof text === 'string') {
        if (document.draft !== text) {
          document.draft = text;
          notify();
        }
        return;
      }
      if (document.currentText() === text) {
        return;
      }
      // Typing that continues the text the journal holds is journalled as its changes.
      const held = unsaved(document) || journal.holdsClean(path, document.base);
      const continues = edit !== undefined && document.currentText() === edit.startText && held;
      document.setDraftText(text);
      if (continues) {
        journal.edited(path, edit.changes);
        changed();
      } else {
        notify();
      }
    },

    unsaved(path) {
      const document = documents.get(path);
      return document !== undefined && unsaved(document);
    },

    async persistNow() {
      await writer.now();
    },

    save,

    async flush() {
      await writer.now();
      for (const path of [...documents.keys()]) {
        await save(path);
      }
      await writer.now();
    },

    checkExternal,

    dismissError(path) {
      const document = documents.get(path);
      if (document?.error === undefined) {
        return;
      }
      if (document.missing === true && !unsaved(document) && !document.saving && !running.has(path)) {
        documents.delete(path);
      } else {
        document.dismissedError = document.error;
      }
      notify();
    },

    showErrors() {
      let changed = false;
      for (const document of documents.values()) {
        if (document.dismissedError !== undefined) {
          delete document.dismissedError;
          changed = true;
        }
      }
      if (changed) {
        notify();
      }
    },

    pruneClosed(openPaths) {
      let removed = 0;
      for (const [path, document] of [...documents]) {
        const idle = !document.saving && !running.has(path);
        const harmless = document.error === undefined || document.missing === true;
        if (!openPaths.has(path) && !unsaved(document) && idle && harmless && document.external === undefined) {
          documents.delete(path);
          removed += 1;
        }
      }
      if (removed > 0) {
        notify();
      }
      return removed;
    },

    async useDisk(path) {
      await settle((candidate) => candidate === path);
      const text = await transport.read(path);
      documents.set(path, storedDocument(path, text));
      notify();
    },

    forget(path) {
      let removed = false;
      for (const candidate of [...documents.keys()]) {
        if (candidate === path || candidate.startsWith(path + '/')) {
          documents.delete(candidate);
          removed = true;
        }
      }
      if (removed) {
        notify();
      }
    },

    relocate,
    recover,

    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },

    snapshot: () => version,
  };

  let storedEntries: unknown[] = [];
  try {
    const stored = storage?.getItem(key);
    const entries: unknown = stored ? JSON.parse(stored) : null;
    if (Array.isArray(entries)) {
      storedEntries = entries;
      recover(entries);
    }
  } catch {
    // An unreadable cache holds nothing to recover.
  }
  // The journal holds what local storage could not (a large note); where both hold a draft, the
  // one written later replaces the one just recovered, unless this window has moved on from it.
  const fromStorage = new Map([...documents].map(([path, document]) => [path, { draft: document.draft, written: writtenAt(storedEntries, path) }]));
  const recovered: Promise<void> =
    journals === null
      ? Promise.resolve()
      : journals.read(label).then(
          (found) => {
            const entries = replayJournal(found.find((window) => window.label === label)?.journal ?? '');
            for (const entry of entries) {
              const document = documents.get(entry.path);
              const stored = fromStorage.get(entry.path);
              if (document && stored?.draft === document.draft && entry.draft !== document.draft && !document.saving && !newerInStorage(stored.written, entry.written)) {
                documents.delete(entry.path);
              }
            }
            recover(entries);
          },
          () => undefined,
        );

  return store;
}
