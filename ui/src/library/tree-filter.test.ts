import { describe, expect, it } from 'vitest';
import { countNotes, filterLibraryTree } from './tree-filter';
import type { VisibleNotebook } from './tree-filter';
import { buildTree } from './test-tree';
import type { NotebookOutline } from './test-tree';

const tree = buildTree([
  {
    name: 'Work',
    notes: ['Plan', 'Budget Review'],
    children: [
      { name: 'Projects', notes: ['Alpha', 'Beta'], children: [{ name: 'Archive', notes: ['Old Budget'] }] },
      { name: 'Meetings', notes: ['Standup'] },
    ],
  },
  { name: 'Personal', notes: ['Recipes'], children: [{ name: 'Travel', notes: ['Japan'] }] },
  { name: 'Empty' },
]);

function outline(shown: readonly VisibleNotebook[]): NotebookOutline[] {
  return shown.map(({ notebook, notes, children }) => ({
    name: notebook.name,
    notes: notes.map((note) => note.title),
    children: outline(children),
  }));
}

describe('filterLibraryTree', () => {
  it.each(['', '   '])('shows the whole tree for blank text %j', (text) => {
    const shown = filterLibraryTree(tree, text);
    expect(shown.map((entry) => entry.notebook)).toEqual(tree);
    expect(shown[0]?.notes).toBe(tree[0]?.notes);
    expect(shown[0]?.children.map((entry) => entry.notebook.name)).toEqual(['Projects', 'Meetings']);
  });

  it.each<[string, string, NotebookOutline[]]>([
    [
      'a note title matches: only matching notes are listed, notebooks without matches are hidden',
      'beta',
      [{ name: 'Work', notes: [], children: [{ name: 'Projects', notes: ['Beta'], children: [] }] }],
    ],
    [
      'case-insensitive on the trimmed text, across several branches',
      '  BUDGET ',
      [
        {
          name: 'Work',
          notes: ['Budget Review'],
          children: [
            { name: 'Projects', notes: [], children: [{ name: 'Archive', notes: ['Old Budget'], children: [] }] },
          ],
        },
      ],
    ],
    [
      'a direct child notebook name matches',
      'meet',
      [{ name: 'Work', notes: [], children: [{ name: 'Meetings', notes: [], children: [] }] }],
    ],
    [
      'a child notebook note matches',
      'japan',
      [{ name: 'Personal', notes: [], children: [{ name: 'Travel', notes: ['Japan'], children: [] }] }],
    ],
    [
      'a match two levels down keeps every ancestor shown',
      'old',
      [
        {
          name: 'Work',
          notes: [],
          children: [
            { name: 'Projects', notes: [], children: [{ name: 'Archive', notes: ['Old Budget'], children: [] }] },
          ],
        },
      ],
    ],
    ['the notebook name itself matches', 'empt', [{ name: 'Empty', notes: [], children: [] }]],
    ['nothing matches', 'zzz', []],
  ])('%s', (_name, text, expected) => {
    expect(outline(filterLibraryTree(tree, text))).toEqual(expected);
  });
});

describe('countNotes', () => {
  it.each([
    ['Work', 6],
    ['Personal', 2],
    ['Empty', 0],
  ])('%s holds %i notes in itself and below', (name, expected) => {
    const notebook = tree.find((entry) => entry.name === name);
    expect(notebook && countNotes(notebook)).toBe(expected);
  });

  it('counts a refreshed notebook object afresh', () => {
    const [before] = buildTree([{ name: 'Inbox', notes: ['a'] }]);
    const [after] = buildTree([{ name: 'Inbox', notes: ['a', 'b'] }]);
    expect(before && countNotes(before)).toBe(1);
    expect(after && countNotes(after)).toBe(2);
  });
});
