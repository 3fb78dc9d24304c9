import { describe, expect, it } from 'vitest';
import { LIBRARY_ICONS } from './library-icons';
import { isPictureIcon, resolveLibraryIcon } from './icon-resolve';

describe('the icon set', () => {
  it('holds the 25 icons in display order, folders first', () => {
    expect(LIBRARY_ICONS.map((icon) => icon.id)).toEqual([
      'folder', 'folder-blue', 'folder-green', 'folder-orange', 'folder-purple', 'folder-pink', 'folder-teal',
      'document', 'book', 'notebook', 'memo',
      'star', 'heart', 'lightbulb', 'rocket', 'leaf', 'flame', 'music', 'camera', 'code', 'brain', 'sparkles',
      'bookmark', 'pin', 'coffee',
    ]);
    expect(new Set(LIBRARY_ICONS.map((icon) => icon.group))).toEqual(new Set(['folder', 'note', 'mark']));
  });

  it('resolves every id of the set to itself', () => {
    for (const icon of LIBRARY_ICONS) {
      expect(resolveLibraryIcon(icon.id, 'folder')).toBe(icon);
    }
  });
});

describe('resolveLibraryIcon', () => {
  it.each([
    ['light-bulb', 'document', 'lightbulb', '灵感'],
    ['lightbulb.fill', 'document', 'lightbulb', '灵感'],
    ['idea', 'folder', 'lightbulb', '灵感'],
    ['folder.fill', 'document', 'folder', '文件夹'],
    ['folder.badge.plus', 'document', 'folder-blue', '蓝文件夹'],
    ['book.closed', 'folder', 'book', '书本'],
    ['doc.text', 'folder', 'document', '文档'],
    ['document-text', 'folder', 'document', '文档'],
    ['info', 'folder', 'document', '文档'],
    ['check', 'document', 'star', '星星'],
    ['heart.fill', 'document', 'heart', '爱心'],
    ['warn', 'document', 'flame', '火焰'],
    ['mappin', 'document', 'pin', '图钉'],
  ])('alias %s → %s', (value, fallback, id, label) => {
    const icon = resolveLibraryIcon(value, fallback);
    expect(icon.id).toBe(id);
    expect(icon.label).toBe(label);
  });

  it.each([
    ['an unknown id on a note', 'no-such-icon', 'document', 'document'],
    ['an unknown id on a notebook', 'no-such-icon', 'folder', 'folder'],
    ['an unknown id on a callout', 'no-such-icon', 'lightbulb', 'lightbulb'],
    ['no value', null, 'folder', 'folder'],
    ['an empty value', '', 'document', 'document'],
    ['a name inherited by every object', 'constructor', 'document', 'document'],
    ['ids are case-sensitive', 'Star', 'document', 'document'],
    ['an unknown fallback', 'nothing', 'nothing-either', 'document'],
  ])('falls back for %s', (_name, value, fallback, id) => {
    expect(resolveLibraryIcon(value, fallback).id).toBe(id);
  });

  it('uses the document icon when no fallback is given', () => {
    expect(resolveLibraryIcon('unknown').id).toBe('document');
  });
});

describe('isPictureIcon', () => {
  it.each([
    ['data:image/png;base64,iVBORw0KGgo=', true],
    ['data:image/svg+xml;base64,PHN2Zz4=', true],
    ['blob:twe://app/1234', true],
    ['https://example.org/icon.png', true],
    ['http://example.org/icon.png', true],
    ['file:///home/me/icon.png', true],
    ['data:image/svg+xml,<svg onload="alert(1)"></svg>', false],
    ['star', false],
    ['javascript:alert(1)', false],
    ['', false],
    [null, false],
  ])('%s → %s', (value, expected) => {
    expect(isPictureIcon(value)).toBe(expected);
  });
});
