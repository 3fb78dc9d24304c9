import { describe, expect, it } from 'vitest';
import { iconDataUrl, isIconPicture } from './read-icon-file';

describe('isIconPicture', () => {
  it.each([
    ['logo.png', 'image/png', true],
    ['logo.svg', 'image/svg+xml', true],
    ['favicon.ico', '', true],
    ['FAVICON.ICO', '', true],
    ['notes.pdf', 'application/pdf', false],
    ['untyped', '', false],
  ])('%s (%j) → %s', (name, type, expected) => {
    expect(isIconPicture({ name, type })).toBe(expected);
  });
});

describe('iconDataUrl', () => {
  it.each([
    ['a typed picture is kept', 'data:image/png;base64,AAAA', 'a.png', 'image/png', 'data:image/png;base64,AAAA'],
    ['an untyped .ico gets its type', 'data:application/octet-stream;base64,AAAA', 'a.ico', '', 'data:image/x-icon;base64,AAAA'],
    ['an empty type in the URL too', 'data:;base64,AAAA', 'a.ico', '', 'data:image/x-icon;base64,AAAA'],
    ['no data URL', 'blob:x', 'a.png', 'image/png', null],
    ['no text at all', null, 'a.png', 'image/png', null],
  ])('%s', (_name, result, name, type, expected) => {
    expect(iconDataUrl(result, { name, type })).toBe(expected);
  });
});
