import { describe, expect, it } from 'vitest';
import { trappedTabTarget } from './focus-trap';

describe('Tab inside a dialog', () => {
  it.each([
    ['Tab from the last control wraps to the first', 3, 2, false, 0],
    ['Shift+Tab from the first control wraps to the last', 3, 0, true, 2],
    ['Tab between controls is the browser\'s', 3, 1, false, null],
    ['Shift+Tab between controls is the browser\'s', 3, 2, true, null],
    ['Tab from outside goes to the first control', 3, -1, false, 0],
    ['Shift+Tab from outside goes to the last control', 3, -1, true, 2],
    ['Tab on a single control stays on it', 1, 0, false, 0],
    ['a dialog without controls leaves the focus alone', 0, -1, false, null],
  ] as const)('%s', (_name, count, current, backwards, target) => {
    expect(trappedTabTarget(count, current, backwards)).toBe(target);
  });
});
