import { describe, expect, it } from 'vitest';
import type { LibraryNote, LibraryNotebook } from '../shell/commands';
import { displayDate } from './display-date';
import { notesBeneath } from './notes-beneath';
import { rowWindow } from './row-window';

function notebook(id: string, notes: string[], children: LibraryNotebook[] = []): LibraryNotebook {
  const note = (title: string): LibraryNote => ({ id: `${id}/${title}`, title, notebookPath: id, icon: 'document', colorHex: null, createdAt: null, modifiedAt: null });
  return { id, name: id.slice(id.lastIndexOf('/') + 1), parentPath: null, icon: 'folder', colorHex: null, notes: notes.map(note), children };
}

describe('the notes of a list page', () => {
  const tree = [notebook('A', ['a1'], [notebook('A/B', ['b1', 'b2'], [notebook('A/B/C', ['c1'])]), notebook('A/D', ['d1'])]), notebook('E', ['e1'])];

  it.each<[string | null, string[]]>([
    [null, ['A/a1', 'A/B/b1', 'A/B/b2', 'A/B/C/c1', 'A/D/d1', 'E/e1']],
    ['A/B', ['A/B/b1', 'A/B/b2', 'A/B/C/c1']],
    ['A/B/C', ['A/B/C/c1']],
    ['A/Missing', []],
    ['A/B/C/c1', []],
  ])('beneath %s', (path, ids) => {
    expect(notesBeneath(tree, path).map((note) => note.id)).toEqual(ids);
  });
});

describe('dates in the lists', () => {
  it.each([null, '', 'yesterday'])('%j is unknown', (value) => {
    expect(displayDate(value, 'zh-CN')).toEqual({ text: '未知', iso: null });
  });

  it('shows a date to the second on a 24-hour clock', () => {
    const { text, iso } = displayDate('2024-03-01T23:04:05+00:00', 'en');
    expect(iso).toBe('2024-03-01T23:04:05+00:00');
    expect(text).toMatch(/^\d{2}\/\d{2}\/2024, \d{2}:\d{2}:05$/);
    expect(text).not.toMatch(/AM|PM/);
  });
});

describe('the rows a long list renders', () => {
  it.each([
    ['at the top', 0, 600, 1000, { start: 0, end: 15 }],
    ['scrolled into the middle', 6000, 600, 1000, { start: 95, end: 115 }],
    ['at the end', 59_400, 600, 1000, { start: 985, end: 1000 }],
    ['a list shorter than the view', 0, 600, 3, { start: 0, end: 3 }],
    ['an empty list', 0, 600, 0, { start: 0, end: 0 }],
  ])('%s', (_name, scrollTop, height, count, expected) => {
    expect(rowWindow(scrollTop, height, count, 60, 5)).toEqual(expected);
  });
});
