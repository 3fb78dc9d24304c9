import { describe, expect, it } from 'vitest';
import type { LibraryNote } from '../shell/commands';
import { NOTE_SORT_KEY, type SortMode, readSortMode, sortNotes } from './note-sort';

function note(id: string, createdAt: string | null = null, modifiedAt: string | null = null): LibraryNote {
  const title = id.slice(id.lastIndexOf('/') + 1);
  return { id, title, notebookPath: id.slice(0, id.lastIndexOf('/')), icon: 'document', colorHex: null, createdAt, modifiedAt };
}

const ids = (notes: LibraryNote[]) => notes.map((entry) => entry.id);

describe('sorting the note list', () => {
  const dated = [
    note('A/plan 10', '2024-03-01T10:00:00+00:00', '2024-05-01T10:00:00+00:00'),
    note('A/no date', null, 'not a date'),
    note('A/plan 2', '2024-01-01T10:00:00+00:00', '2024-06-01T10:00:00+00:00'),
    note('A/B/Plan 2', '2024-02-01T10:00:00+00:00', null),
    note('A/also undated', 'garbage', null),
    note('A/same day b', '2024-03-01T10:00:00+00:00', '2024-05-01T10:00:00+00:00'),
  ];

  it.each<[SortMode, string[]]>([
    ['manual', ['A/plan 10', 'A/no date', 'A/plan 2', 'A/B/Plan 2', 'A/also undated', 'A/same day b']],
    // Numbers by value, and titles differing only in case are equal, ordered by path.
    ['name-asc', ['A/also undated', 'A/no date', 'A/B/Plan 2', 'A/plan 2', 'A/plan 10', 'A/same day b']],
    ['name-desc', ['A/same day b', 'A/plan 10', 'A/B/Plan 2', 'A/plan 2', 'A/no date', 'A/also undated']],
    // Undated notes last in both directions (among themselves by title); equal dates by title.
    ['created-asc', ['A/plan 2', 'A/B/Plan 2', 'A/plan 10', 'A/same day b', 'A/also undated', 'A/no date']],
    ['created-desc', ['A/plan 10', 'A/same day b', 'A/B/Plan 2', 'A/plan 2', 'A/also undated', 'A/no date']],
    ['modified-asc', ['A/plan 10', 'A/same day b', 'A/plan 2', 'A/also undated', 'A/no date', 'A/B/Plan 2']],
    ['modified-desc', ['A/plan 2', 'A/plan 10', 'A/same day b', 'A/also undated', 'A/no date', 'A/B/Plan 2']],
  ])('%s', (mode, expected) => {
    expect(ids(sortNotes(dated, mode, new Set(), 'en'))).toEqual(expected);
  });

  it('puts favourites first in manual order only, both groups keeping the tree order', () => {
    const notes = [note('A/one'), note('A/two'), note('A/Sub/three'), note('A/four')];
    const favorites = new Set(['note:A/Sub/three', 'note:A/four', 'notebook:A']);
    expect(ids(sortNotes(notes, 'manual', favorites, 'zh-CN'))).toEqual(['A/Sub/three', 'A/four', 'A/one', 'A/two']);
    expect(ids(sortNotes(notes, 'name-asc', favorites, 'zh-CN'))).toEqual(['A/four', 'A/one', 'A/Sub/three', 'A/two']);
  });

  it('compares titles by the collation of the interface language', () => {
    const notes = [note('N/éclair'), note('N/Eclair'), note('N/zeta')];
    expect(ids(sortNotes(notes, 'name-asc', new Set(), 'en'))).toEqual(['N/Eclair', 'N/éclair', 'N/zeta']);
  });

  it('does not change the list it is given', () => {
    const notes = [note('A/b'), note('A/a')];
    sortNotes(notes, 'name-asc', new Set(), 'en');
    expect(ids(notes)).toEqual(['A/b', 'A/a']);
  });
});

describe('the stored sort mode', () => {
  const storage = (value: string | null, throws = false) => ({
    getItem(key: string) {
      if (throws) {
        throw new Error('refused');
      }
      return key === NOTE_SORT_KEY ? value : null;
    },
    setItem() {},
  });

  it.each([
    ['name-desc', 'name-desc'],
    ['created-asc', 'created-asc'],
    ['Name-Desc', 'manual'],
    ['', 'manual'],
    [null, 'manual'],
  ])('%j reads as %s', (stored, mode) => {
    expect(readSortMode(storage(stored))).toBe(mode);
  });

  it('reads as manual without storage or when storage refuses', () => {
    expect(readSortMode(null)).toBe('manual');
    expect(readSortMode(storage('name-asc', true))).toBe('manual');
  });
});
