// One window's drafts: every open note is edited in a document here. Saves use optimistic
// concurrency (the core writes only if the file still holds `base`), every unsaved document is
// mirrored to local storage so a crash loses nothing, and disk changes, renames and moves are
// followed without ever dropping unsaved text.
import { t } from '../i18n';
import type { PathChange } from '../shell/commands';
import { errorText } from '../shell/error-text';
import { lastSegment } from '../shell/page';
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
  draft: string;
  saving: boolean;
  error?: string;
  external?: string;
  missing?: boolean;
  dismissedError?: string;
}

/** The two content commands of the core: read a note, write it if the file still holds `expectedContent`. */
export interface DraftTransport {
  read(path: string): Promise<string>;
  write(path: string, content: string, expectedContent: string): Promise<void>;
}

/** The part of local storage the drafts use. Any call may throw. */
export type DraftStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** What a drafts store is built on. */
export interface DraftsStoreOptions {
  transport: DraftTransport;
  storage: DraftStorage | null;
  /** This window's label; the drafts persist under `tarnwick-editor.drafts.` + label. */
  label: string;
}

/** The drafts store of one window. Failures of the core reach callers as the core's message. */
export interface DraftsStore {
  /** Documents by path, in insertion order (the order of `flush`). Read only; changes come with a notification. */
  readonly documents: ReadonlyMap<string, Readonly<DraftDocument>>;
  /** The draft of the note, reading it from the core the first time. */
  open(path: string): Promise<string>;
  /** Replaces the draft of a loaded note; throws when the note has not been opened. */
  stage(path: string, text: string): void;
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

function unsaved(document: DraftDocument): boolean {
  return document.draft !== document.base;
}

// Documents are persisted with their fields in declared order.
function persisted(document: DraftDocument): Record<string, unknown> {
  const { path, base, draft, saving, error, external, missing, dismissedError } = document;
  return { path, base, draft, saving, error, external, missing, dismissedError };
}

function cleared(document: DraftDocument, ...fields: ('error' | 'external' | 'dismissedError' | 'missing')[]): void {
  for (const field of fields) {
    delete document[field];
  }
}

/** Creates the drafts store of one window and recovers the drafts it left unsaved last time. */
export function createDraftsStore({ transport, storage, label }: DraftsStoreOptions): DraftsStore {
  const key = draftsKey(label);
  const documents = new Map<string, DraftDocument>();
  const running = new Map<string, Promise<void>>();
  const listeners = new Set<() => void>();
  let version = 0;

  function persist(): void {
    if (storage === null) {
      return;
    }
    const pending = [...documents.values()].filter(unsaved);
    try {
      if (pending.length === 0) {
        storage.removeItem(key);
      } else {
        storage.setItem(key, JSON.stringify(pending.map(persisted)));
      }
    } catch (failure) {
      const error = t('草稿恢复缓存写入失败：{0}', errorText(failure));
      for (const document of pending) {
        document.error = error;
      }
    }
  }

  function notify(): void {
    version += 1;
    persist();
    for (const listener of [...listeners]) {
      try {
        listener();
      } catch (failure) {
        // A broken view must not keep the change from the others.
        console.error(failure);
      }
    }
  }

  function readErrorPrefixes(): string[] {
    return ['无法读取笔记：', t('无法读取笔记：{0}', '')];
  }

  function current(document: DraftDocument): boolean {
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

  async function writeLoop(document: DraftDocument): Promise<void> {
    document.saving = true;
    notify();
    try {
      // Edits made while a write runs are picked up by the next turn.
      while (unsaved(document) && current(document)) {
        const content = document.draft;
        try {
          await transport.write(document.path, content, document.base);
        } catch (failure) {
          document.error = errorText(failure);
          throw failure;
        }
        document.base = content;
        cleared(document, 'error', 'external', 'dismissedError');
        document.missing = false;
        notify();
      }
    } finally {
      document.saving = false;
      notify();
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

  async function checkExternal(path: string): Promise<void> {
    const document = documents.get(path);
    if (!document || document.saving) {
      return;
    }
    const base = document.base;
    const same = () => documents.get(path) === document && document.path === path;
    let disk: string;
    try {
      disk = await transport.read(path);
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
    const moved = new Set<DraftDocument>();
    const entries = [...documents.values()].map((document): [string, DraftDocument] => {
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
      documents.set(path, { path, base, draft, saving: false, error: t('发现上次未保存的草稿') });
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
      const text = await transport.read(path);
      let document = documents.get(path);
      if (!document) {
        document = { path, base: text, draft: text, saving: false };
        documents.set(path, document);
        notify();
      }
      return document.draft;
    },

    stage(path, text) {
      const document = documents.get(path);
      if (!document) {
        throw new Error(t('笔记尚未加载，不能保存'));
      }
      if (document.draft !== text) {
        document.draft = text;
        notify();
      }
    },

    save,

    async flush() {
      for (const path of [...documents.keys()]) {
        await save(path);
      }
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
      documents.set(path, { path, base: text, draft: text, saving: false });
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

  try {
    const stored = storage?.getItem(key);
    const entries: unknown = stored ? JSON.parse(stored) : null;
    if (Array.isArray(entries)) {
      recover(entries);
    }
  } catch {
    // An unreadable cache holds nothing to recover.
  }

  return store;
}
