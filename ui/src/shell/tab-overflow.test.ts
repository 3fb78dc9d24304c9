import { describe, expect, it } from 'vitest';
import { overflowState, revealScrollLeft, scrollStep } from './tab-overflow';

describe('tab bar overflow', () => {
  it.each([
    ['tabs that fit', { scrollLeft: 0, scrollWidth: 500, clientWidth: 500 }, { overflow: false, canScrollLeft: false, canScrollRight: false }],
    ['at the left end', { scrollLeft: 0, scrollWidth: 900, clientWidth: 500 }, { overflow: true, canScrollLeft: false, canScrollRight: true }],
    ['within 1 px of the left end', { scrollLeft: 1, scrollWidth: 900, clientWidth: 500 }, { overflow: true, canScrollLeft: false, canScrollRight: true }],
    ['in the middle', { scrollLeft: 200, scrollWidth: 900, clientWidth: 500 }, { overflow: true, canScrollLeft: true, canScrollRight: true }],
    ['within 1 px of the right end', { scrollLeft: 399.2, scrollWidth: 900, clientWidth: 500 }, { overflow: true, canScrollLeft: true, canScrollRight: false }],
    ['at the right end', { scrollLeft: 400, scrollWidth: 900, clientWidth: 500 }, { overflow: true, canScrollLeft: true, canScrollRight: false }],
  ])('%s', (_name, box, expected) => {
    expect(overflowState(box)).toEqual(expected);
  });

  it.each([
    [200, 120],
    [266, 120],
    [1000, 450],
  ])('scrolls a bar %d px wide by %d px', (width, step) => {
    expect(scrollStep(width)).toBe(step);
  });

  it.each([
    ['already visible', 250, 100, 200],
    ['cut off on the left', 150, 100, 150],
    ['cut off on the right', 650, 100, 250],
    ['wider than the bar', 700, 800, 700],
  ])('reveals a tab %s', (_name, left, width, expected) => {
    expect(revealScrollLeft({ scrollLeft: 200, scrollWidth: 2000, clientWidth: 500 }, left, width)).toBe(expected);
  });
});
