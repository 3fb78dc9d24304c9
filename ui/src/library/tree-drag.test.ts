import { describe, expect, it } from 'vitest';
import { buildTree } from './test-tree';
import { canDrop, dropPositionAt, feedbackPosition, readTreeTarget, resolveDrop, treeTargetAttributes } from './tree-drag';
import type { DropMove, DropPosition, TreeItem } from './tree-drag';

const tree = buildTree([
  { name: 'A', notes: ['a1', 'a2', 'a3'], children: [{ name: 'A1', notes: ['x'] }, { name: 'A2' }] },
  { name: 'B', notes: ['b1', 'b2'], children: [{ name: 'B1', children: [{ name: 'B1a' }] }] },
  { name: 'C' },
]);

function note(path: string): TreeItem {
  const cut = path.lastIndexOf('/');
  return { kind: 'note', path, title: path.slice(cut + 1), notebookPath: path.slice(0, cut) };
}

function notebook(path: string): TreeItem {
  const cut = path.lastIndexOf('/');
  return { kind: 'notebook', path, title: path.slice(cut + 1), parentPath: cut < 0 ? null : path.slice(0, cut) };
}

const positions: DropPosition[] = ['before', 'into', 'after'];

describe('dropPositionAt', () => {
  it.each([
    [100, 'before'],
    [104, 'before'],
    [105, 'into'],
    [114, 'into'],
    [123.5, 'into'],
    [124, 'after'],
    [127.9, 'after'],
  ])('a pointer at y=%d over a 28 px row at 100 → %s', (y, expected) => {
    expect(dropPositionAt(y, 100, 28)).toBe(expected);
  });
});

describe('canDrop', () => {
  it.each<[string, TreeItem, TreeItem, DropPosition[]]>([
    ['a notebook onto its own sub-notebook', notebook('A'), notebook('A/A1'), positions],
    ['a notebook onto a deeper descendant', notebook('B'), notebook('B/B1/B1a'), positions],
    ['a notebook onto itself', notebook('A'), notebook('A'), positions],
    ['a notebook onto a note', notebook('C'), note('B/b1'), positions],
    ['a notebook into its current parent', notebook('A/A1'), notebook('A'), ['into']],
    ['a note onto itself', note('A/a1'), note('A/a1'), positions],
  ])('refuses %s', (_name, dragged, target, refused) => {
    for (const position of refused) {
      expect(canDrop(dragged, target, position)).toBe(false);
      expect(resolveDrop(dragged, target, position, tree)).toBeNull();
    }
  });

  it.each<[string, TreeItem, TreeItem, DropPosition[]]>([
    ['a notebook beside its current parent', notebook('A/A1'), notebook('A'), ['before', 'after']],
    ['a notebook into another branch', notebook('A/A1'), notebook('B/B1'), positions],
    ['a notebook onto a notebook whose name extends its own', notebook('A'), notebook('A2'), positions],
    ['a note onto a note of another notebook', note('A/a1'), note('B/b2'), positions],
    ['a note onto a notebook', note('A/a1'), notebook('C'), positions],
    ['a note onto its own notebook', note('A/a1'), notebook('A'), positions],
  ])('allows %s', (_name, dragged, target, allowed) => {
    for (const position of allowed) {
      expect(canDrop(dragged, target, position)).toBe(true);
    }
  });
});

describe('resolveDrop', () => {
  it.each<[string, TreeItem, TreeItem, DropPosition, DropMove]>([
    [
      'a note on the lower edge of the last note of another notebook goes to its end',
      note('A/a1'),
      note('B/b2'),
      'after',
      { kind: 'note', path: 'A/a1', notebookPath: 'B', beforePath: null },
    ],
    [
      'a note after a note goes before that note’s next sibling',
      note('A/a1'),
      note('B/b1'),
      'after',
      { kind: 'note', path: 'A/a1', notebookPath: 'B', beforePath: 'B/b2' },
    ],
    [
      'a note in the middle of a note row lands after it',
      note('A/a1'),
      note('B/b1'),
      'into',
      { kind: 'note', path: 'A/a1', notebookPath: 'B', beforePath: 'B/b2' },
    ],
    [
      'a note before a note',
      note('A/a1'),
      note('B/b2'),
      'before',
      { kind: 'note', path: 'A/a1', notebookPath: 'B', beforePath: 'B/b2' },
    ],
    [
      'a note on a notebook goes to its end whatever the edge',
      note('A/a1'),
      notebook('C'),
      'before',
      { kind: 'note', path: 'A/a1', notebookPath: 'C', beforePath: null },
    ],
    [
      'within a notebook, "after" skips the dragged note itself',
      note('A/a2'),
      note('A/a1'),
      'after',
      { kind: 'note', path: 'A/a2', notebookPath: 'A', beforePath: 'A/a3' },
    ],
    [
      'within a notebook, after the note whose only follower is the dragged one: last',
      note('A/a3'),
      note('A/a2'),
      'after',
      { kind: 'note', path: 'A/a3', notebookPath: 'A', beforePath: null },
    ],
    [
      'a notebook into a notebook becomes its last child',
      notebook('C'),
      notebook('A'),
      'into',
      { kind: 'notebook', path: 'C', parentPath: 'A', beforePath: null },
    ],
    [
      'a notebook before a nested notebook joins that parent before it',
      notebook('C'),
      notebook('A/A2'),
      'before',
      { kind: 'notebook', path: 'C', parentPath: 'A', beforePath: 'A/A2' },
    ],
    [
      'a notebook after a nested notebook goes before its next sibling',
      notebook('C'),
      notebook('A/A1'),
      'after',
      { kind: 'notebook', path: 'C', parentPath: 'A', beforePath: 'A/A2' },
    ],
    [
      'a notebook after the last sibling goes last',
      notebook('C'),
      notebook('A/A2'),
      'after',
      { kind: 'notebook', path: 'C', parentPath: 'A', beforePath: null },
    ],
    [
      'a top-level notebook after its neighbour skips itself',
      notebook('A'),
      notebook('B'),
      'after',
      { kind: 'notebook', path: 'A', parentPath: null, beforePath: 'C' },
    ],
    [
      'a nested notebook beside its parent moves up a level',
      notebook('B/B1'),
      notebook('B'),
      'before',
      { kind: 'notebook', path: 'B/B1', parentPath: null, beforePath: 'B' },
    ],
  ])('%s', (_name, dragged, target, position, expected) => {
    expect(resolveDrop(dragged, target, position, tree)).toEqual(expected);
  });
});

describe('feedbackPosition', () => {
  it.each<[TreeItem, DropPosition, DropPosition]>([
    [note('B/b1'), 'into', 'after'],
    [note('B/b1'), 'before', 'before'],
    [notebook('C'), 'into', 'into'],
    [notebook('C'), 'after', 'after'],
  ])('%o at %s shows %s', (target, position, expected) => {
    expect(feedbackPosition(target, position)).toBe(expected);
  });
});

// The browser's mapping from data-* attribute names to dataset keys.
function toDataset(attributes: Record<string, string | undefined>): Record<string, string | undefined> {
  return Object.fromEntries(
    Object.entries(attributes).map(([name, value]) => [
      name.slice('data-'.length).replace(/-([a-z])/g, (_match, letter: string) => letter.toUpperCase()),
      value,
    ]),
  );
}

describe('row data attributes', () => {
  it.each<[string, TreeItem]>([
    ['a note', note('A/A1/x')],
    ['a top-level notebook', notebook('A')],
    ['a nested notebook', notebook('B/B1/B1a')],
  ])('carry %s and read back as the same item', (_name, item) => {
    const attributes = treeTargetAttributes(item);
    expect(attributes['data-tw-tree-target']).toBe('');
    expect(readTreeTarget(toDataset({ ...attributes }))).toEqual(item);
  });

  it('leave out the parent path at the top level', () => {
    expect('data-tree-parent-path' in treeTargetAttributes(notebook('A'))).toBe(false);
    expect(treeTargetAttributes(notebook('A/A1'))['data-tree-parent-path']).toBe('A');
  });

  it.each([
    ['no target marker', { treeKind: 'note', treePath: 'A/a1', treeTitle: 'a1', treeNotebookPath: 'A' }],
    ['an unknown kind', { twTreeTarget: '', treeKind: 'tab', treePath: 'A', treeTitle: 'A' }],
    ['a note without its notebook', { twTreeTarget: '', treeKind: 'note', treePath: 'A/a1', treeTitle: 'a1' }],
    ['no path', { twTreeTarget: '', treeKind: 'notebook', treeTitle: 'A' }],
  ])('read as nothing with %s', (_name, dataset) => {
    expect(readTreeTarget(dataset)).toBeNull();
  });
});
