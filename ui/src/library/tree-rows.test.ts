import { describe, expect, it } from 'vitest';
import { filterLibraryTree } from './tree-filter';
import { buildTree } from './test-tree';
import { flattenTree, notebookOutline, rowWindow } from './tree-rows';
import type { TreeRow } from './tree-rows';

const tree = buildTree([
  { name: 'Work', notes: ['Plan'], children: [{ name: 'Projects', notes: ['Alpha'] }, { name: 'Meetings' }] },
  { name: 'Personal', notes: ['Recipes'] },
]);

function describeRows(rows: readonly TreeRow[]): string[] {
  return rows.map((row) =>
    row.kind === 'notebook'
      ? `${row.depth}:${row.expanded ? '▾' : '▸'}${row.notebook.name}`
      : `${row.depth}:${row.note.title}`,
  );
}

describe('flattenTree', () => {
  it.each<[string, string[], string[]]>([
    ['nothing expanded', [], ['0:▸Work', '0:▸Personal']],
    ['a top-level notebook expanded: notes first, then children', ['Work'], ['0:▾Work', '1:Plan', '1:▸Projects', '1:▸Meetings', '0:▸Personal']],
    ['a hidden child stays hidden under a collapsed parent', ['Work/Projects'], ['0:▸Work', '0:▸Personal']],
    [
      'nested expansion',
      ['Work', 'Work/Projects', 'Personal'],
      ['0:▾Work', '1:Plan', '1:▾Projects', '2:Alpha', '1:▸Meetings', '0:▾Personal', '1:Recipes'],
    ],
  ])('%s', (_name, expanded, expected) => {
    expect(describeRows(flattenTree(filterLibraryTree(tree, ''), new Set(expanded), false))).toEqual(expected);
  });

  it('draws every shown notebook expanded while filtering and returns to the stored expansion after', () => {
    const stored = new Set<string>();
    expect(describeRows(flattenTree(filterLibraryTree(tree, 'alpha'), stored, true))).toEqual([
      '0:▾Work',
      '1:▾Projects',
      '2:Alpha',
    ]);
    expect(describeRows(flattenTree(filterLibraryTree(tree, ''), stored, false))).toEqual(['0:▸Work', '0:▸Personal']);
  });
});

describe('rowWindow', () => {
  it.each([
    ['at the top', 0, 280, 1000, 2, { start: 0, end: 12 }],
    ['scrolled by 100 rows', -2800, 280, 1000, 2, { start: 98, end: 112 }],
    ['half a row scrolled', -14, 280, 1000, 0, { start: 0, end: 11 }],
    ['the tree starts below the visible top', 56, 280, 1000, 0, { start: 0, end: 8 }],
    ['near the end', -27720, 280, 1000, 3, { start: 987, end: 1000 }],
    ['fewer rows than fit', 0, 600, 5, 4, { start: 0, end: 5 }],
    ['the tree is scrolled out of view', -5000, 280, 10, 2, { start: 10, end: 10 }],
  ])('%s', (_name, treeTop, viewport, count, overscan, expected) => {
    expect(rowWindow(treeTop, viewport, count, overscan)).toEqual(expected);
  });
});

describe('notebookOutline', () => {
  it('lists every notebook depth first with its depth', () => {
    expect(notebookOutline(tree).map(({ notebook, depth }) => `${depth}:${notebook.id}`)).toEqual([
      '0:Work',
      '1:Work/Projects',
      '1:Work/Meetings',
      '0:Personal',
    ]);
  });
});
