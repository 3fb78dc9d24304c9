import { describe, expect, it } from 'vitest';
import { treeKeyAction, type TreeKeyRow } from './tree-keyboard';

// 0 notebook A (open)
// 1   note a1
// 2   notebook B (closed, has notes)
// 3   notebook C (open, empty children shown below)
// 4     note c1
// 5 notebook D (no notes, no children)
const ROWS: TreeKeyRow[] = [
  { depth: 0, expandable: true, expanded: true },
  { depth: 1, expandable: false, expanded: false },
  { depth: 1, expandable: true, expanded: false },
  { depth: 1, expandable: true, expanded: true },
  { depth: 2, expandable: false, expanded: false },
  { depth: 0, expandable: false, expanded: false },
];

describe('tree keys', () => {
  it.each([
    ['ArrowDown moves to the next row', 1, { key: 'ArrowDown' }, { kind: 'focus', index: 2 }],
    ['ArrowDown stops at the last row', 5, { key: 'ArrowDown' }, null],
    ['ArrowUp moves to the previous row', 4, { key: 'ArrowUp' }, { kind: 'focus', index: 3 }],
    ['ArrowUp stops at the first row', 0, { key: 'ArrowUp' }, null],
    ['Home goes to the first row', 4, { key: 'Home' }, { kind: 'focus', index: 0 }],
    ['End goes to the last row', 1, { key: 'End' }, { kind: 'focus', index: 5 }],
    ['ArrowRight expands a closed notebook', 2, { key: 'ArrowRight' }, { kind: 'expand', index: 2 }],
    ['ArrowRight enters an open notebook', 3, { key: 'ArrowRight' }, { kind: 'focus', index: 4 }],
    ['ArrowRight does nothing on a note', 1, { key: 'ArrowRight' }, null],
    ['ArrowRight does nothing on an empty notebook', 5, { key: 'ArrowRight' }, null],
    ['ArrowLeft collapses an open notebook', 3, { key: 'ArrowLeft' }, { kind: 'collapse', index: 3 }],
    ['ArrowLeft goes from a note to its notebook', 4, { key: 'ArrowLeft' }, { kind: 'focus', index: 3 }],
    ['ArrowLeft goes from a closed notebook to its parent', 2, { key: 'ArrowLeft' }, { kind: 'focus', index: 0 }],
    ['ArrowLeft does nothing on a top-level closed notebook', 5, { key: 'ArrowLeft' }, null],
    ['Enter opens', 1, { key: 'Enter' }, { kind: 'open', index: 1 }],
    ['F2 renames', 2, { key: 'F2' }, { kind: 'rename', index: 2 }],
    ['the menu key opens the menu', 4, { key: 'ContextMenu' }, { kind: 'menu', index: 4 }],
    ['Shift+F10 opens the menu', 4, { key: 'F10', shiftKey: true }, { kind: 'menu', index: 4 }],
    ['F10 alone is not the tree\'s', 4, { key: 'F10' }, null],
    ['a shortcut with Ctrl is not the tree\'s', 1, { key: 'ArrowDown', ctrlKey: true }, null],
    ['a letter is not the tree\'s', 1, { key: 'a' }, null],
  ] as const)('%s', (_name, index, key, action) => {
    expect(treeKeyAction(ROWS, index, key)).toEqual(action);
  });

  it('answers nothing for a row that is no longer shown', () => {
    expect(treeKeyAction(ROWS, 6, { key: 'ArrowUp' })).toBeNull();
  });
});
