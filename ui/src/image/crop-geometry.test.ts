import { describe, expect, it } from 'vitest';
import { centredCrop, cropStageWidth, isWholePicture, moveCrop, resizeCrop } from './crop-geometry';

const close = (rect: { x: number; y: number; w: number; h: number }) => Object.values(rect).map((value) => Math.round(value * 1e6) / 1e6);

describe('the crop rectangle', () => {
  it('moves within the picture', () => {
    expect(close(moveCrop({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 0.1, -0.1))).toEqual([0.3, 0.1, 0.5, 0.5]);
    expect(close(moveCrop({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, 0.9, -0.9))).toEqual([0.5, 0, 0.5, 0.5]);
  });

  it.each([
    ['south-east grows right and down', 'se', 0.1, 0.1, [0.2, 0.2, 0.6, 0.6]],
    ['north-west keeps the opposite corner', 'nw', 0.1, 0.1, [0.3, 0.3, 0.4, 0.4]],
    ['north-west stops at the picture edge', 'nw', -0.5, -0.5, [0, 0, 0.7, 0.7]],
    ['a side keeps its minimum', 'se', -0.9, 0, [0.2, 0.2, 0.05, 0.5]],
  ] as const)('free: %s', (_what, corner, dx, dy, expected) => {
    expect(close(resizeCrop({ x: 0.2, y: 0.2, w: 0.5, h: 0.5 }, corner, dx, dy, null, 1))).toEqual(expected);
  });

  it('keeps a fixed ratio, anchored at the opposite corner and limited by the room', () => {
    // A 2:1 picture; 1:1 in pixels is 0.5 : 1 in fractions.
    const square = { x: 0.25, y: 0, w: 0.5, h: 1 };
    expect(close(resizeCrop(square, 'nw', 0.1, 0, 1, 2))).toEqual([0.35, 0.2, 0.4, 0.8]);
    expect(close(resizeCrop(square, 'se', 0, -0.5, 1, 2))).toEqual([0.25, 0, 0.25, 0.5]);
    expect(close(resizeCrop({ x: 0.1, y: 0.1, w: 0.2, h: 0.4 }, 'se', 1, 0, 1, 2))).toEqual([0.1, 0.1, 0.45, 0.9]);
  });

  it('centres the largest rectangle of a ratio', () => {
    expect(close(centredCrop(1, 2))).toEqual([0.25, 0, 0.5, 1]);
    expect(close(centredCrop(16 / 9, 1))).toEqual([0, 0.21875, 1, 0.5625]);
  });

  it('knows the whole picture at five decimals', () => {
    expect(isWholePicture({ x: 0.000001, y: 0, w: 0.999999, h: 1 })).toBe(true);
    expect(isWholePicture({ x: 0.0001, y: 0, w: 0.9999, h: 1 })).toBe(false);
  });

  it('sizes the stage by the width, the viewport and the picture', () => {
    expect(cropStageWidth(2, { width: 1400, height: 900 })).toBe(680);
    expect(cropStageWidth(2, { width: 500, height: 900 })).toBe(420);
    expect(cropStageWidth(0.5, { width: 1400, height: 900 })).toBeCloseTo(247.5);
  });
});
