import { describe, expect, it } from 'vitest';
import { applied, stateOf } from '../format/test-state';
import { altRewrite } from './alt-rewrite';
import { type ImageAssets, imageDestination, imageInsertion, markdownDestination } from './insert-image';

function fakeAssets() {
  const calls: string[] = [];
  const assets: ImageAssets = {
    notebooksRoot: async () => {
      calls.push('root');
      return '/root';
    },
    storeNoteAsset: async (notePath, sourcePath) => {
      calls.push(`store ${notePath} ${sourcePath}`);
      return 'assets/photo (2).png';
    },
  };
  return { assets, calls };
}

describe('inserting an image', () => {
  it.each([
    ['the caret on an empty line', '‸', undefined, '«![图片](assets/a.png)»'],
    ['the caret in the middle of a line: line breaks on both sides', 'ab‸cd', undefined, 'ab\n«![图片](assets/a.png)»\ncd'],
    ['the caret at a line end', 'ab‸', undefined, 'ab\n«![图片](assets/a.png)»'],
    ['the caret at a line start', '‸ab', undefined, '«![图片](assets/a.png)»\nab'],
    ['a selection is the alt text', '«风景»', 'photo', '«![风景](assets/a.png)»'],
    ['without a selection the name is', 'x\n‸', 'photo', 'x\n«![photo](assets/a.png)»'],
    ['the alt text is cleaned', 'a «[x]|y» b', undefined, 'a \n«![x  y](assets/a.png)»\n b'],
  ])('%s', (_what, marked, name, expected) => {
    const state = stateOf(marked);
    expect(applied(state, imageInsertion(state, 'assets/a.png', name))).toBe(expected);
  });

  it.each([
    ['assets/a.png', 'assets/a.png'],
    ['assets/photo (2).png', '<assets/photo (2).png>'],
    ['https://e.com/a b.png', '<https://e.com/a b.png>'],
    ['a<b>.png', '<a%3Cb%3E.png>'],
  ])('writes the destination %s as %s', (url, expected) => {
    expect(markdownDestination(url)).toBe(expected);
  });

  it('stores a source in the note, a file URL as its path, after fetching the root', async () => {
    const { assets, calls } = fakeAssets();
    expect(await imageDestination('file:///tmp/my%20pic.png', 'Book/Note', assets)).toBe('assets/photo (2).png');
    expect(await imageDestination('https://e.com/a.png', 'Book/Note', assets)).toBe('assets/photo (2).png');
    expect(calls).toEqual(['root', 'store Book/Note /tmp/my pic.png', 'root', 'store Book/Note https://e.com/a.png']);
  });

  it('writes page addresses, and anything without a note, as they are', async () => {
    const { assets, calls } = fakeAssets();
    const sources = ['blob:twe://app/1', 'asset://localhost/a.png', 'twe-asset://local/a.png'];
    expect(await Promise.all(sources.map((source) => imageDestination(source, 'Book/Note', assets)))).toEqual(sources);
    expect(await imageDestination('data:image/png;base64,AA', null, assets)).toBe('data:image/png;base64,AA');
    expect(calls).toEqual([]);
  });

  it('fails without touching the note when storing fails', async () => {
    const assets: ImageAssets = { notebooksRoot: async () => '/root', storeNoteAsset: () => Promise.reject(new Error('不是支持的图片文件')) };
    await expect(imageDestination('/tmp/a.png', 'Book/Note', assets)).rejects.toThrow('不是支持的图片文件');
  });
});

describe('writing an alt text back', () => {
  const raw = '![风景|300|crop=0.1,0.1,0.5,0.5](<assets/a b.png>)';

  it('rewrites the alt text of the source it was drawn from and selects it', () => {
    const state = stateOf(`x ${raw}‸ y`);
    expect(applied(state, altRewrite(state, 2, raw, { label: '风景', width: null, crop: null }))).toBe('x «![风景](<assets/a b.png>)» y');
    expect(applied(state, altRewrite(state, 2, raw, { label: '风景', width: 480, crop: { x: 0, y: 0, w: 0.5, h: 1 } }))).toBe(
      'x «![风景|480|crop=0,0,0.5,1](<assets/a b.png>)» y',
    );
  });

  it('leaves a changed source alone', () => {
    const state = stateOf(`x ${raw.replace('300', '301')} y`);
    expect(altRewrite(state, 2, raw, { label: '风景', width: null, crop: null })).toBeNull();
  });
});
