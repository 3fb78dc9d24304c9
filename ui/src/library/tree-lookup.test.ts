import { describe, expect, it } from 'vitest';
import { buildTree } from './test-tree';
import { findNotebook, nextPathAfter, siblingNotebooks, swappedSiblingNames } from './tree-lookup';

const tree = buildTree([
  { name: 'A', children: [{ name: 'A1', children: [{ name: 'Deep' }] }, { name: 'A2' }] },
  { name: 'B' },
  { name: 'C' },
]);

describe('findNotebook', () => {
  it.each([
    ['A', 'A'],
    ['A/A1/Deep', 'A/A1/Deep'],
    ['A/Deep', undefined],
    ['Z', undefined],
    ['', undefined],
  ])('%j → %s', (path, expected) => {
    expect(findNotebook(tree, path)?.id).toBe(expected);
  });
});

describe('siblingNotebooks', () => {
  it.each([
    [null, ['A', 'B', 'C']],
    ['A', ['A/A1', 'A/A2']],
    ['B', []],
    ['missing', []],
  ])('under %s', (parent, expected) => {
    expect(siblingNotebooks(tree, parent).map((notebook) => notebook.id)).toEqual(expected);
  });
});

describe('nextPathAfter', () => {
  it.each([
    ['the next one', ['a', 'b', 'c'], 'a', 'x', 'b'],
    ['skipping the given path', ['a', 'b', 'c'], 'a', 'b', 'c'],
    ['none after the last', ['a', 'b', 'c'], 'c', 'x', null],
    ['none after an absent path', ['a', 'b'], 'q', 'x', null],
  ])('%s', (_name, paths, path, skip, expected) => {
    expect(nextPathAfter(paths, path, skip)).toBe(expected);
  });
});

describe('swappedSiblingNames', () => {
  const top = siblingNotebooks(tree, null);
  it.each<[string, string, -1 | 1, string[] | null]>([
    ['move up', 'B', -1, ['B', 'A', 'C']],
    ['move down', 'B', 1, ['A', 'C', 'B']],
    ['the first cannot move up', 'A', -1, null],
    ['the last cannot move down', 'C', 1, null],
    ['an unknown notebook', 'Z', 1, null],
  ])('%s', (_name, path, delta, expected) => {
    expect(swappedSiblingNames(top, path, delta)).toEqual(expected);
  });
});
