import { describe, expect, it } from 'vitest';
import { movedBoundary, resizedRowHeight, resizedTable } from './table-resize';

describe('resizing', () => {
  it.each([
    [40, 15, 55],
    [40, -30, 24],
    [33.4, 0.3, 34],
  ])('gives a row of %d px moved by %d px the height %d', (start, travel, height) => {
    expect(resizedRowHeight(start, travel)).toBe(height);
  });

  it.each([
    ['keeps a four-column table at least 160 px wide', 600, -1000, 900, 160],
    ['keeps the table within the text column', 600, 1000, 900, 900],
    ['lets a narrow text column still hold 120 px', 200, 500, 80, 120],
    ['follows the pointer in between', 600, -100.4, 900, 500],
  ])('%s', (_name, startWidth, travel, innerWidth, width) => {
    expect(resizedTable({ startWidth, travel, innerWidth, measured: [150, 150, 150, 150] }).width).toBe(width);
  });

  it('never lets the minimum pass the maximum', () => {
    expect(resizedTable({ startWidth: 300, travel: -300, innerWidth: 150, measured: Array(10).fill(30) }).width).toBe(150);
  });

  it('rescales every column to the new width, each at least 1 px', () => {
    expect(resizedTable({ startWidth: 400, travel: 200, innerWidth: 900, measured: [100, 300] }).cols).toEqual([150, 450]);
    expect(resizedTable({ startWidth: 400, travel: -280, innerWidth: 900, measured: [0.1, 399.9] }).cols).toEqual([1, 120]);
  });

  it.each([
    ['moves the boundary', 100, 200, 30.4, [130, 170]],
    ['keeps the left column at 40 px', 100, 200, -90, [40, 260]],
    ['keeps the right column at 40 px', 100, 200, 500, [260, 40]],
    ['never shrinks a column already under 40 px', 30, 200, -10, [30, 200]],
  ])('%s', (_name, left, right, travel, widths) => {
    expect(movedBoundary(left, right, travel)).toEqual(widths);
  });
});
