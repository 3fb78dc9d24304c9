import { describe, expect, it } from 'vitest';
import { readFavorites, readSidebarWidth } from './layout-prefs';

function storage(values: Record<string, string>) {
  return {
    getItem: (key: string) => values[key] ?? null,
    setItem: (key: string, value: string) => {
      values[key] = value;
    },
  };
}

const throwing = {
  getItem: () => {
    throw new Error('denied');
  },
  setItem: () => {
    throw new Error('denied');
  },
};

describe('stored layout', () => {
  it.each([
    [undefined, 240],
    ['999', 360],
    ['12', 200],
    ['251.6', 252],
    ['wide', 240],
    ['', 240],
    ['Infinity', 240],
  ])('sidebar width %j reads as %d', (stored, expected) => {
    expect(readSidebarWidth(storage(stored === undefined ? {} : { 'tw.sidebarWidth': stored }))).toBe(expected);
  });

  it('falls back when storage throws or is missing', () => {
    expect(readSidebarWidth(throwing)).toBe(240);
    expect(readSidebarWidth(null)).toBe(240);
    expect(readFavorites(throwing)).toEqual(new Set());
  });

  it.each([
    ['["note:a/b", 3, null, "trash"]', ['note:a/b', 'trash']],
    ['{"note:a": true}', []],
    ['not json', []],
    ['"note:a"', []],
  ])('favourites %s read as %j', (stored, expected) => {
    expect([...readFavorites(storage({ 'tw.favoritePages': stored }))]).toEqual(expected);
  });
});
