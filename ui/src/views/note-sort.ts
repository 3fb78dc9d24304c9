// The order of the note lists: the sort modes, where the chosen one is kept, and the ordering
// each gives.
import { t } from '../i18n';
import type { LibraryNote } from '../shell/commands';

/** Local-storage key of the chosen sort mode; other windows follow it through `storage` events. */
export const NOTE_SORT_KEY = 'tarnwick-editor.noteSort';

/** Window event telling the other lists of this window that the sort mode changed (detail = mode). */
export const NOTE_SORT_EVENT = 'twe-note-sort-changed';

export const SORT_MODES = ['manual', 'modified-desc', 'modified-asc', 'created-desc', 'created-asc', 'name-asc', 'name-desc'] as const;

export type SortMode = (typeof SORT_MODES)[number];

/** The label of a sort mode in the interface language. */
export function sortModeLabel(mode: SortMode): string {
  switch (mode) {
    case 'manual':
      return t('默认顺序');
    case 'modified-desc':
      return t('修改时间：最新在前');
    case 'modified-asc':
      return t('修改时间：最早在前');
    case 'created-desc':
      return t('创建时间：最新在前');
    case 'created-asc':
      return t('创建时间：最早在前');
    case 'name-asc':
      return t('名称：升序');
    case 'name-desc':
      return t('名称：降序');
  }
}

/** A stored value as a sort mode: anything unknown (or unreadable) is `manual`. */
export function toSortMode(value: unknown): SortMode {
  return SORT_MODES.find((mode) => mode === value) ?? 'manual';
}

export type SortStorage = Pick<Storage, 'getItem' | 'setItem'>;

export function readSortMode(storage: SortStorage | null): SortMode {
  try {
    return toSortMode(storage?.getItem(NOTE_SORT_KEY));
  } catch {
    return 'manual';
  }
}

export function writeSortMode(storage: SortStorage | null, mode: SortMode): void {
  try {
    storage?.setItem(NOTE_SORT_KEY, mode);
  } catch {
    // The order is a convenience; a refused storage keeps it for this page only.
  }
}

function plain(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function time(value: string | null): number | null {
  if (value === null) {
    return null;
  }
  const parsed = Date.parse(value);
  return Number.isNaN(parsed) ? null : parsed;
}

/**
 * The notes in the order of `mode`. `manual` keeps the given order with favourites (page keys
 * `note:` + path) first; the others compare titles by the interface language's collation
 * (numbers by value, case and accents ignored) with ties by path, and put notes without a
 * readable date last in both directions.
 */
export function sortNotes(notes: readonly LibraryNote[], mode: SortMode, favorites: ReadonlySet<string>, locale: string): LibraryNote[] {
  if (mode === 'manual') {
    const favorite = (note: LibraryNote) => favorites.has('note:' + note.id);
    return [...notes.filter(favorite), ...notes.filter((note) => !favorite(note))];
  }
  const collator = new Intl.Collator(locale, { numeric: true, sensitivity: 'base' });
  const byTitle = (a: LibraryNote, b: LibraryNote) => collator.compare(a.title, b.title) || plain(a.id, b.id);
  if (mode === 'name-asc') {
    return [...notes].sort(byTitle);
  }
  if (mode === 'name-desc') {
    return [...notes].sort((a, b) => collator.compare(b.title, a.title) || plain(a.id, b.id));
  }
  const field = mode.startsWith('created') ? 'createdAt' : 'modifiedAt';
  const direction = mode.endsWith('desc') ? -1 : 1;
  return [...notes].sort((a, b) => {
    const left = time(a[field]);
    const right = time(b[field]);
    if (left === null || right === null) {
      return left === right ? byTitle(a, b) : left === null ? 1 : -1;
    }
    return direction * (left - right) || byTitle(a, b);
  });
}
