import { describe, expect, it } from 'vitest';
import { checkLogoFile, LOGO_ACCEPT, logoSize } from './logo-file';

const MB5 = 5 * 1024 * 1024;

describe('checkLogoFile', () => {
  it.each([
    ['a PNG', 'logo.png', 'image/png', 1000],
    ['a JPEG in capitals', 'LOGO.JPG', 'image/jpeg', 1000],
    ['an SVG', 'mark.svg', 'image/svg+xml', 1000],
    ['a BMP with an old type', 'a.bmp', 'image/x-ms-bmp', 1000],
    ['an untyped WebP', 'a.webp', '', 1000],
    ['a GIF typed as bytes', 'a.gif', 'application/octet-stream', 1000],
    ['exactly 5 MB', 'a.png', 'image/png', MB5],
  ])('accepts %s', (_case, name, type, size) => {
    expect(() => checkLogoFile({ name, type, size })).not.toThrow();
  });

  it.each([
    ['an icon file', 'a.ico', 'image/x-icon', 1000, '请选择常规图片格式'],
    ['a picture type under a text name', 'a.txt', 'image/png', 1000, '请选择常规图片格式'],
    ['a PNG name with a text type', 'a.png', 'text/plain', 1000, '请选择常规图片格式'],
    ['no extension', 'logo', 'image/png', 1000, '请选择常规图片格式'],
    ['one byte over 5 MB', 'a.png', 'image/png', MB5 + 1, 'Logo 图片不能超过 5 MB'],
  ])('refuses %s', (_case, name, type, size, message) => {
    expect(() => checkLogoFile({ name, type, size })).toThrow(message);
  });

  it('offers the same formats to the file input', () => {
    expect(LOGO_ACCEPT.split(',')).toEqual(expect.arrayContaining(['.png', '.svg', 'image/jpeg', 'image/x-bmp']));
  });
});

describe('logoSize', () => {
  it.each([
    [1024, 512, 256, 128],
    [512, 1024, 128, 256],
    [256, 256, 256, 256],
    [100, 40, 100, 40],
    [3000, 1, 256, 1],
    [1000, 333, 256, 85],
  ])('%i × %i is stored at %i × %i', (width, height, storedWidth, storedHeight) => {
    expect(logoSize(width, height)).toEqual({ width: storedWidth, height: storedHeight });
  });

  it.each([
    [0, 100],
    [100, 0],
    [Number.NaN, 10],
  ])('refuses a picture of %s × %s', (width, height) => {
    expect(() => logoSize(width, height)).toThrow('图片无法读取');
  });
});
