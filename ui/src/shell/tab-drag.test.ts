import { describe, expect, it } from 'vitest';
import { type TabBox, isTabDrag, tabDropIndex } from './tab-drag';

describe('dragging a tab', () => {
  it.each([
    [100, 103, false],
    [100, 97, false],
    [100, 104, true],
    [100, 96, true],
    [100, 100, false],
  ])('from %d to %d is a drag: %s', (start, x, expected) => {
    expect(isTabDrag(start, x)).toBe(expected);
  });

  // Three tabs of 100 px side by side: midpoints at 50, 150 and 250.
  const boxes: TabBox[] = ['a', 'b', 'c'].map((id, at) => ({ id, left: at * 100, width: 100 }));

  it.each([
    ['a', 140, 0, 'stays before the midpoint of b'],
    ['a', 160, 1, 'passes the midpoint of b'],
    ['a', 260, 2, 'passes every midpoint'],
    ['c', 160, 2, 'stays right of the midpoint of b'],
    ['c', 140, 1, 'passes the midpoint of b going left'],
    ['c', -20, 0, 'leaves the bar on the left'],
    ['b', 150, 1, 'sits on its own midpoint'],
  ])('moves %s at x %d to index %d (%s)', (id, x, expected) => {
    expect(tabDropIndex(boxes, id, x)).toBe(expected);
  });

  it('gives index 0 for the only tab', () => {
    expect(tabDropIndex([{ id: 'a', left: 0, width: 100 }], 'a', 500)).toBe(0);
  });
});
