import { describe, expect, it } from 'vitest';
import { BRAND_KEY, BUILT_IN_LOGO, changedBrand, DEFAULT_BRAND, readBrand, writeBrand } from './brand';
import { memoryStorage, unreadableStorage } from './test-storage';

const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const NAME_32 = '工作区'.repeat(10) + 'AB';
const NAME_33 = NAME_32 + 'C';

function stored(value: unknown) {
  return memoryStorage({ [BRAND_KEY]: typeof value === 'string' ? value : JSON.stringify(value) });
}

describe('readBrand', () => {
  it.each([
    ['a name and a PNG logo', { name: '我的笔记', logo: PNG }, { name: '我的笔记', logo: PNG }],
    ['a name with blanks, trimmed', { name: '  Team  ' }, { name: 'Team', logo: BUILT_IN_LOGO }],
    ['a long name, cut to 32 characters', { name: NAME_33 }, { name: NAME_32, logo: BUILT_IN_LOGO }],
    ['a name cut between code points, not inside one', { name: '😀'.repeat(40) }, { name: '😀'.repeat(32), logo: BUILT_IN_LOGO }],
    ['a blank name', { name: '   ', logo: PNG }, { name: 'TarnwickEditor', logo: PNG }],
    ['a name that is no string', { name: 7 }, DEFAULT_BRAND],
    ['a logo of another type', { name: 'A', logo: 'data:image/svg+xml;base64,PHN2Zz4=' }, { name: 'A', logo: BUILT_IN_LOGO }],
    ['a logo with markup after the prefix', { name: 'A', logo: 'data:image/png;base64,"><script>' }, { name: 'A', logo: BUILT_IN_LOGO }],
    ['a logo that is a web address', { name: 'A', logo: 'https://example.com/a.png' }, { name: 'A', logo: BUILT_IN_LOGO }],
    ['a logo of 500,000 characters', { name: 'A', logo: PNG.slice(0, 22) + 'A'.repeat(500_000 - 22) }, { name: 'A', logo: BUILT_IN_LOGO }],
    ['a logo just under 500,000 characters', { name: 'A', logo: PNG.slice(0, 22) + 'A'.repeat(499_999 - 22) }, { name: 'A', logo: PNG.slice(0, 22) + 'A'.repeat(499_999 - 22) }],
    ['an array', [1, 2], DEFAULT_BRAND],
    ['null', null, DEFAULT_BRAND],
    ['text that is no JSON', '{name:', DEFAULT_BRAND],
  ])('reads %s', (_case, value, expected) => {
    expect(readBrand(stored(value))).toEqual(expected);
  });

  it.each([
    ['no key', memoryStorage()],
    ['no storage', null],
    ['a storage that throws', unreadableStorage],
  ])('gives the defaults with %s', (_case, storage) => {
    expect(readBrand(storage)).toEqual(DEFAULT_BRAND);
  });
});

describe('changedBrand', () => {
  it.each([
    ['a name of 32 characters', { name: NAME_32 }, { name: NAME_32, logo: BUILT_IN_LOGO }],
    ['a name with control characters and blanks', { name: ' A\u0000B\u001f\u007fC\n ' }, { name: 'ABC', logo: BUILT_IN_LOGO }],
    ['a PNG logo', { logo: PNG }, { name: 'TarnwickEditor', logo: PNG }],
    ['the built-in logo', { logo: BUILT_IN_LOGO }, DEFAULT_BRAND],
  ])('accepts %s', (_case, change, expected) => {
    expect(changedBrand(DEFAULT_BRAND, change)).toEqual(expected);
  });

  it('keeps the fields it does not change', () => {
    expect(changedBrand({ name: 'A', logo: PNG }, { name: 'B' })).toEqual({ name: 'B', logo: PNG });
  });

  it.each([
    ['a name of 33 characters', { name: NAME_33 }, '名称需要 1–32 个字符'],
    ['an empty name', { name: '' }, '名称需要 1–32 个字符'],
    ['a name of control characters only', { name: '\u0001\u0002' }, '名称需要 1–32 个字符'],
    ['a JPEG logo', { logo: 'data:image/jpeg;base64,AAAA' }, 'Logo 图片无效或过大'],
    ['an oversized logo', { logo: PNG.slice(0, 22) + 'A'.repeat(500_000) }, 'Logo 图片无效或过大'],
  ])('refuses %s', (_case, change, message) => {
    expect(() => changedBrand(DEFAULT_BRAND, change)).toThrow(message);
  });

  it('stores what it accepted so that it reads back the same', () => {
    const storage = memoryStorage();
    const brand = changedBrand(DEFAULT_BRAND, { name: ' 团队 ', logo: PNG });
    writeBrand(storage, brand);
    expect(readBrand(storage)).toEqual({ name: '团队', logo: PNG });
  });
});
