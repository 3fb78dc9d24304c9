import { describe, expect, it } from 'vitest';
import { clampMenu, submenuPlacement } from './menu-position';

const viewport = { width: 800, height: 600 };
const menu = { width: 200, height: 300 };

describe('clampMenu', () => {
  it.each([
    ['fits: stays where it was opened', { x: 100, y: 100, anchorLeft: null }, { x: 100, y: 100 }],
    ['exactly touching the margin still fits', { x: 592, y: 292, anchorLeft: null }, { x: 592, y: 292 }],
    ['past the right edge: shifted left to the margin', { x: 700, y: 100, anchorLeft: null }, { x: 592, y: 100 }],
    ['past the bottom: shifted up to the margin', { x: 100, y: 450, anchorLeft: null }, { x: 100, y: 292 }],
    ['past both edges: shifted on both axes', { x: 790, y: 590, anchorLeft: null }, { x: 592, y: 292 }],
    ['submenu past the right edge flips left of its item', { x: 706, y: 100, anchorLeft: 500 }, { x: 294, y: 100 }],
    ['submenu that fits stays on the right', { x: 306, y: 100, anchorLeft: 100 }, { x: 306, y: 100 }],
  ])('%s', (_name, placement, expected) => {
    expect(clampMenu(placement, menu, viewport)).toEqual(expected);
  });

  it.each([
    ['a menu wider than the viewport', null, { width: 900, height: 100 }],
    ['a submenu whose item is near the left edge', 50, { width: 900, height: 100 }],
    ['a menu taller than the viewport', null, { width: 100, height: 700 }],
  ])('never leaves the top-left margin: %s', (_name, anchorLeft, size) => {
    const placed = clampMenu({ x: 400, y: 300, anchorLeft }, size, viewport);
    expect(placed.x).toBeGreaterThanOrEqual(8);
    expect(placed.y).toBeGreaterThanOrEqual(8);
  });
});

describe('submenuPlacement', () => {
  it('opens 6 px right of the item, 4 px above its top, anchored at its left', () => {
    expect(submenuPlacement({ left: 120, right: 320, top: 50 })).toEqual({ x: 326, y: 46, anchorLeft: 120 });
  });
});
