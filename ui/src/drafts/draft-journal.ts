// The core's copy of a window's unsaved drafts, kept as a journal of lines: a snapshot of every
// unsaved document, then the edits typed since, each as the changes of one document. Typing thus
// costs the core a few bytes per write instead of the whole note, and the journal has no quota.
// Every line carries the time it was written, as local storage's entries do: after a crash the
// mirror written last holds the newer draft (the page may outlive the core, or the other way).
import { ChangeSet, type Text } from '@codemirror/state';
import { textOf } from './text-object';

/** A persisted draft document, as local storage holds it too; `written` is when its mirror last wrote it (ms since the epoch). */
export type PersistedDraft = Record<string, unknown> & { path: string; base: string; draft: string; written?: number };

/** A document without unsaved edits: its text, so that typing into it needs no snapshot first. */
export interface CleanDraft {
  path: string;
  base: string;
}

/** One line of the journal. */
export type JournalRecord = ({ snapshot: PersistedDraft[]; clean?: CleanDraft[] } | { path: string; changes: unknown }) & { written: number };

/** A line the core appends, or, with `replace`, the one line the journal becomes ("" empties it). */
export interface JournalWrite {
  record: string;
  replace: boolean;
}

function persistedDraft(value: unknown): PersistedDraft | null {
  if (typeof value !== 'object' || value === null) {
    return null;
  }
  const entry = value as Record<string, unknown>;
  return typeof entry.path === 'string' && typeof entry.base === 'string' && typeof entry.draft === 'string'
    ? (entry as PersistedDraft)
    : null;
}

/**
 * The documents with unsaved edits a journal leaves: the last snapshot (its unsaved and its clean
 * documents) with the later edits applied, each stamped with the time of the last line that
 * brought it up to date. A line that does not parse (the last one, cut by a crash) is skipped; an
 * edit that does not fit its document drops that document's later edits rather than guess.
 */
export function replayJournal(journal: string): PersistedDraft[] {
  let documents = new Map<string, { entry: PersistedDraft; text: Text | null; broken: boolean }>();
  for (const line of journal.split('\n')) {
    let record: unknown;
    try {
      record = line.trim() === '' ? null : JSON.parse(line);
    } catch {
      continue;
    }
    if (typeof record !== 'object' || record === null) {
      continue;
    }
    const fields = record as Record<string, unknown>;
    const written = typeof fields.written === 'number' ? { written: fields.written } : {};
    if (Array.isArray(fields.snapshot)) {
      documents = new Map();
      const clean = Array.isArray(fields.clean) ? fields.clean : [];
      const entries = [...clean.map((value: unknown) => persistedDraft({ ...(value as object), draft: (value as CleanDraft | null)?.base, saving: false })), ...fields.snapshot.map(persistedDraft)];
      for (const entry of entries) {
        if (entry) {
          documents.set(entry.path, { entry: { ...entry, ...written }, text: null, broken: false });
        }
      }
      continue;
    }
    const document = typeof fields.path === 'string' ? documents.get(fields.path) : undefined;
    if (!document || document.broken) {
      continue;
    }
    try {
      const text = document.text ?? textOf(document.entry.draft);
      document.text = ChangeSet.fromJSON(fields.changes).apply(text);
      Object.assign(document.entry, written);
    } catch {
      document.broken = true;
    }
  }
  return [...documents.values()]
    .map(({ entry, text }) => (text ? { ...entry, draft: text.toString() } : entry))
    .filter((entry) => entry.draft !== entry.base);
}

/**
 * What the journal must hear next. Edits are collected per document while they continue the
 * text the journal already holds; anything else (a save, a new document, a text from elsewhere)
 * asks for a new snapshot, which also compacts the journal.
 */
export class JournalState {
  private snapshotDue = true;
  private readonly edits = new Map<string, ChangeSet>();
  // The clean texts the last snapshot holds: typing into one of them is journalled as changes.
  private clean = new Map<string, string>();

  /** Whether the journal holds `base` as the clean text of `path`, so that edits of it can follow. */
  holdsClean(path: string, base: string): boolean {
    return !this.snapshotDue && this.clean.get(path) === base;
  }

  /** Changes typed into the document at `path`, continuing the text last staged. */
  edited(path: string, changes: ChangeSet): void {
    if (this.snapshotDue) {
      return;
    }
    const earlier = this.edits.get(path);
    this.edits.set(path, earlier ? earlier.compose(changes) : changes);
  }

  /** Something the edits cannot describe happened; the next write is a snapshot. */
  reset(): void {
    this.snapshotDue = true;
    this.edits.clear();
  }

  /**
   * The writes that bring the journal up to date with `unsaved`, the documents to keep, and
   * `clean`, the open ones without edits, stamped `written`.
   */
  take(written: number, unsaved: () => PersistedDraft[], clean: () => CleanDraft[] = () => []): JournalWrite[] {
    if (this.snapshotDue) {
      this.snapshotDue = false;
      this.edits.clear();
      const documents = unsaved();
      const texts = clean();
      this.clean = new Map(texts.map((document) => [document.path, document.base]));
      const empty = documents.length === 0 && texts.length === 0;
      const record: JournalRecord = texts.length === 0 ? { snapshot: documents, written } : { snapshot: documents, clean: texts, written };
      return [{ record: empty ? '' : JSON.stringify(record), replace: true }];
    }
    const writes = [...this.edits].map(([path, changes]) => ({ record: JSON.stringify({ path, changes: changes.toJSON(), written } satisfies JournalRecord), replace: false }));
    this.edits.clear();
    return writes;
  }

  /** A write failed: the journal may lack it, so the next write starts over. */
  failed(): void {
    this.reset();
  }
}
