import { describe, expect, it } from 'vitest';
import { draggedRatio } from './split-ratio';
import { clampRatio } from './tabs';

describe('dragging the split divider', () => {
  it.each([
    [0.5, 100, 1000, 0.6],
    [0.5, -250, 1000, 0.25],
    [0.5, 450, 1000, 0.8],
    [0.3, -300, 600, 0.2],
    [0.4, 50, 0, 0.4],
  ])('from %d by %d px across %d px gives %d once clamped', (start, travel, size, expected) => {
    expect(clampRatio(draggedRatio(start, travel, size))).toBeCloseTo(expected, 10);
  });
});
