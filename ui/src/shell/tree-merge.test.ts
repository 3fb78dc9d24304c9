import { describe, expect, it } from 'vitest';
import type { LibraryNote, LibraryNotebook } from './commands';
import { mergeTree } from './tree-merge';

function note(id: string, modifiedAt = '2026-01-01T00:00:00+00:00'): LibraryNote {
  const notebookPath = id.slice(0, id.lastIndexOf('/'));
  return { id, title: id.slice(id.lastIndexOf('/') + 1), notebookPath, icon: 'document', colorHex: null, createdAt: null, modifiedAt };
}

function notebook(id: string, notes: LibraryNote[], children: LibraryNotebook[] = []): LibraryNotebook {
  const cut = id.lastIndexOf('/');
  return { id, name: id.slice(cut + 1), parentPath: cut < 0 ? null : id.slice(0, cut), icon: 'folder', colorHex: null, notes, children };
}

function library(qModified = '2026-01-01T00:00:00+00:00') {
  return [
    notebook('A', [note('A/one'), note('A/two')], [notebook('A/B', [note('A/B/q', qModified)])]),
    notebook('C', [note('C/x')]),
  ];
}

describe('merging a fresh tree', () => {
  it('keeps the previous tree object when nothing changed', () => {
    const previous = library();
    expect(mergeTree(previous, library())).toBe(previous);
  });

  it('replaces only the changed note and the lists and notebooks above it', () => {
    const previous = library();
    const merged = mergeTree(previous, library('2026-02-02T00:00:00+00:00'));
    const [a, c] = merged as [LibraryNotebook, LibraryNotebook];
    const [oldA, oldC] = previous as [LibraryNotebook, LibraryNotebook];

    expect(merged).not.toBe(previous);
    expect(a).not.toBe(oldA);
    expect(a.notes).toBe(oldA.notes);
    expect(a.children[0]).not.toBe(oldA.children[0]);
    expect(a.children[0]?.notes[0]?.modifiedAt).toBe('2026-02-02T00:00:00+00:00');
    expect(c).toBe(oldC);
  });

  it.each([
    ['a notebook with a new icon', (tree: LibraryNotebook[]) => [{ ...tree[0]!, icon: 'star' }, tree[1]!]],
    ['a reordered list', (tree: LibraryNotebook[]) => [tree[1]!, tree[0]!]],
    ['a removed notebook', (tree: LibraryNotebook[]) => [tree[1]!]],
  ])('gives a new list for %s but keeps unchanged members', (_name, edit) => {
    const previous = library();
    const merged = mergeTree(previous, edit(library()));
    expect(merged).not.toBe(previous);
    const untouched = merged.find((item) => item.id === 'C');
    expect(untouched).toBe(previous[1]);
  });
});
