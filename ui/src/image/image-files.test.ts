import { describe, expect, it } from 'vitest';
import { fileStem, hasImageExtension, isWebImageAddress, pickedFileProblem } from './image-files';
import { imageFileUri } from './image-file-input';

const MB = 1024 * 1024;

describe('files picked in the insert-image dialog', () => {
  it.each([
    ['a PNG', { name: 'a.png', type: 'image/png', size: 10 }, null],
    ['an upper-case JPEG', { name: 'A.JPEG', type: 'image/jpeg', size: 10 }, null],
    ['an untyped SVG', { name: 'a.svg', type: '', size: 10 }, null],
    ['a BMP of an old type', { name: 'a.bmp', type: 'image/x-ms-bmp', size: 10 }, null],
    ['a picture the system did not recognise', { name: 'a.webp', type: 'application/octet-stream', size: 10 }, null],
    ['exactly 20 MB', { name: 'a.gif', type: 'image/gif', size: 20 * MB }, null],
    ['a byte more', { name: 'a.gif', type: 'image/gif', size: 20 * MB + 1 }, '图片不能超过 20 MB'],
    ['a TIFF', { name: 'a.tiff', type: 'image/tiff', size: 10 }, '请选择 PNG、JPG/JPEG、GIF、WebP、BMP 或 SVG 图片'],
    ['a text file named .png', { name: 'a.png', type: 'text/plain', size: 10 }, '请选择 PNG、JPG/JPEG、GIF、WebP、BMP 或 SVG 图片'],
    ['no extension', { name: 'png', type: 'image/png', size: 10 }, '请选择 PNG、JPG/JPEG、GIF、WebP、BMP 或 SVG 图片'],
  ])('%s', (_what, file, expected) => {
    expect(pickedFileProblem(file)).toBe(expected);
  });

  it('checks paths and names by extension', () => {
    expect(['/a/b.PNG', 'C:\\x\\y.webp', 'z.svg'].map(hasImageExtension)).toEqual([true, true, true]);
    expect(['/a.png/b', 'b.txt', '.png'].map(hasImageExtension)).toEqual([false, false, false]);
    expect(['/a/photo 1.png', 'C:\\x\\y', '.png'].map(fileStem)).toEqual(['photo 1', 'y', '.png']);
  });

  it('accepts only http and https addresses', () => {
    expect(['https://e.com/a.png', 'HTTP://e.com', 'ftp://e.com/a.png', 'e.com/a.png'].map(isWebImageAddress)).toEqual([true, true, false, false]);
  });
});

describe('files dropped as a URI list', () => {
  it('takes the first file URI of a picture', () => {
    expect(imageFileUri('# comment\r\nfile:///tmp/notes.txt\r\nfile:///tmp/my%20photo.JPG\r\nfile:///tmp/b.png')).toBe('file:///tmp/my%20photo.JPG');
    expect(imageFileUri('https://e.com/a.png\nfile:///tmp/a.pdf')).toBeNull();
  });
});
