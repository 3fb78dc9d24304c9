import { describe, expect, it } from 'vitest';
import { cropLayout } from './crop-display';
import { fileUrlToPath, isNoteRelative, resolveImageUrl } from './image-url';

const asset = (path: string) => `asset:${path}`;
const ROOT = '/home/u/.local/share/TarnwickEditor/Notebooks';

describe('image URL resolution', () => {
  it.each([
    ['a web address', 'https://example.com/a.png', 'https://example.com/a.png'],
    ['a web address in capitals', 'HTTP://example.com/a.png', 'HTTP://example.com/a.png'],
    ['a data address', 'data:image/png;base64,AAAA', 'data:image/png;base64,AAAA'],
    ['a blob address', 'blob:twe://app/1234', 'blob:twe://app/1234'],
    ['an asset address', 'asset://localhost/x.png', 'asset://localhost/x.png'],
    ["the desktop's asset scheme", 'twe-asset://local/a.png', 'twe-asset://local/a.png'],
    ['a protocol-relative address', '//cdn.example.com/a.png', '//cdn.example.com/a.png'],
    ['angle brackets, trimmed', '  <https://e.com/a b.png>  ', 'https://e.com/a b.png'],
    ['an escaped parenthesis', 'https://e.com/a\\(1\\).png', 'https://e.com/a(1).png'],
  ])('leaves %s as it is', (_what, destination, expected) => {
    expect(resolveImageUrl(destination, 'Book/Note', ROOT, asset)).toBe(expected);
  });

  it.each([
    ['a relative path joins the root and the note', 'assets/photo (2).png', `asset:${ROOT}/Book/Note/assets/photo (2).png`],
    ['in angle brackets', '<assets/a b.png>', `asset:${ROOT}/Book/Note/assets/a b.png`],
    ['an absolute path is kept', '/tmp/a.png', 'asset:/tmp/a.png'],
    ['a drive path is kept', 'C:\\pics\\a.png', 'asset:C:\\pics\\a.png'],
    ['a UNC path is kept', '\\\\server\\share\\a.png', 'asset:\\\\server\\share\\a.png'],
    ['a file URL becomes its decoded path', 'file:///tmp/my%20pic.png', 'asset:/tmp/my pic.png'],
    ['a localhost file URL too', 'file://localhost/tmp/a.png', 'asset:/tmp/a.png'],
    ['a file URL with a host becomes a UNC path', 'file://server/share/a%23b.png', 'asset:\\\\server\\share\\a#b.png'],
    ['a file URL with a drive becomes a drive path', 'file:///C:/pics/a.png', 'asset:C:\\pics\\a.png'],
  ])('%s', (_what, destination, expected) => {
    expect(resolveImageUrl(destination, 'Book/Note', ROOT + '/', asset)).toBe(expected);
  });

  it('keeps a relative path when the root or the note path is missing', () => {
    expect(resolveImageUrl('assets/a.png', 'Book/Note', null, asset)).toBe('asset:assets/a.png');
    expect(resolveImageUrl('assets/a.png', null, ROOT, asset)).toBe('asset:assets/a.png');
  });

  it('tells note-relative paths from the others', () => {
    expect(['assets/a.png', './a.png', '<a b.png>'].map(isNoteRelative)).toEqual([true, true, true]);
    expect(['/a.png', 'C:/a.png', 'file:///a.png', 'https://e.com/a.png', 'data:,'].map(isNoteRelative)).toEqual([false, false, false, false, false]);
  });

  it('reads only file URLs as paths', () => {
    expect(fileUrlToPath('https://e.com/a.png')).toBeNull();
    expect(fileUrlToPath('file:/tmp/a%ZZ.png')).toBe('/tmp/a%ZZ.png');
  });
});

describe('crop display', () => {
  it('places a quarter crop of a picture: twice its size, shifted by the crop origin', () => {
    expect(cropLayout(400, 200, { x: 0.1, y: 0.1, w: 0.5, h: 0.5 })).toEqual({ aspectRatio: 2, width: 200, height: 200, left: -20, top: -20 });
  });
});
