import { describe, expect, it } from 'vitest';
import { resizedWidth } from './resize';

// A 400 × 200 picture in an editor 720 pixels wide.
const drag = { startWidth: 400, aspect: 2, contentWidth: 720 };

describe('the resize handles', () => {
  it.each([
    ['south-east, 100 px right', 'se', 100, 0, 480],
    ['south-east, 100 px down', 'se', 0, 100, 440],
    ['north-west, 100 px left', 'nw', -100, 0, 480],
    ['north-west, 100 px right shrinks', 'nw', 100, 0, 320],
    ['north-east, 100 px up', 'ne', 0, -100, 440],
    ['south-west, 100 px left', 'sw', -100, 0, 480],
    ['not below 40 px', 'se', -1000, 0, 40],
    ['not beyond the content width', 'se', 1000, 0, 720],
  ] as const)('%s', (_what, corner, dx, dy, expected) => {
    expect(resizedWidth({ ...drag, corner, dx, dy })).toBe(expected);
  });
});
