import { describe, expect, it } from 'vitest';
import { cleanSeparators } from './overflow-separators';
import { shownItemCount } from './toolbar-overflow';

describe('toolbar overflow', () => {
  it.each([
    ['everything fits exactly (widths plus gaps)', [30, 30, 30], 94, 3],
    ['everything fits with room to spare', [30, 30, 30], 500, 3],
    // 30 + 2 + 30 = 62, + 80 room for "more" = 142 fits; a third item would need 174.
    ['a narrow row keeps the leading items and room for "more"', [30, 30, 30, 30, 30], 150, 2],
    ['the running width counts gaps', [30, 30, 30, 30, 30], 141, 1],
    ['at least one item shows', [200, 30, 30], 120, 1],
    ['at least one item goes to the pop-up', [10, 10, 200], 211, 2],
    ['a single item that does not fit still shows', [200], 50, 1],
    ['an empty toolbar', [], 0, 0],
  ])('%s', (_what, widths, available, expected) => {
    expect(shownItemCount(widths, available)).toBe(expected);
  });

  it('asks for another measurement while an item has no width yet', () => {
    expect(shownItemCount([30, 0, 30], 1000)).toBeNull();
  });
});

describe('separators in the "more" pop-up', () => {
  const item = (id: string) => ({ kind: id === '|' ? 'sep' : 'button', id });
  const ids = (list: string) => cleanSeparators(list.split(' ').map(item)).map((entry) => entry.id).join(' ');

  it.each([
    ['| a | b |', 'a | b'],
    ['| | a | | | b', 'a | b'],
    ['a b', 'a b'],
    ['| |', ''],
  ])('%s becomes %s', (list, expected) => {
    expect(ids(list)).toBe(expected);
  });
});
