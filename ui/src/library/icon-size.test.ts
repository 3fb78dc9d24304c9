import { describe, expect, it } from 'vitest';
import { ICON_MAX_LENGTH, planIcon, redrawTypes, shortestDataUrl } from './icon-size';

describe('planIcon', () => {
  const short = 1000;
  const long = ICON_MAX_LENGTH + 1;
  it.each([
    ['a large landscape photograph', short, 4000, 3000, { width: 128, height: 96 }],
    ['a tall strip', short, 100, 2000, { width: 6, height: 128 }],
    ['a one-pixel line', short, 5000, 1, { width: 128, height: 1 }],
    ['one pixel over the limit', short, 129, 40, { width: 128, height: 40 }],
    ['a small picture', short, 64, 64, 'keep'],
    ['a picture at the limit', ICON_MAX_LENGTH, 128, 128, 'keep'],
    ['a small picture of too many bytes is redrawn, never enlarged', long, 16, 32, { width: 16, height: 32 }],
    ['a picture without a size of its own', short, 0, 0, 'keep'],
    ['a long picture without a size of its own', long, 0, 0, null],
    ['no width', long, 0, 50, null],
  ])('%s', (_name, length, width, height, expected) => {
    expect(planIcon(length, width, height)).toEqual(expected);
  });
});

describe('redrawTypes', () => {
  it.each([
    ['image/jpeg', ['image/png', 'image/jpeg']],
    ['image/WEBP', ['image/png', 'image/webp']],
    ['image/png', ['image/png']],
    ['image/svg+xml', ['image/png']],
    ['image/gif', ['image/png']],
    ['', ['image/png']],
  ])('%s', (type, expected) => {
    expect(redrawTypes(type)).toEqual(expected);
  });
});

describe('shortestDataUrl', () => {
  it('takes the shortest, the first of equals', () => {
    expect(shortestDataUrl(['data:image/png;base64,AAAAAAAA', 'data:image/jpeg;base64,AAAA'])).toBe('data:image/jpeg;base64,AAAA');
    expect(shortestDataUrl(['data:image/png;base64,AAAA', 'data:image/png;base64,BBBB'])).toBe('data:image/png;base64,AAAA');
  });
});
