import { describe, expect, it } from 'vitest';
import { memoryStorage, unreadableStorage } from '../settings/test-storage';
import { lineStartOffset, setPendingReveal, takePendingReveal } from './search-reveal';
import { readOutlineWidth, readToolbarOpen, writeOutlineWidth, writeToolbarOpen } from './note-layout-prefs';

describe('stored note layout', () => {
  it.each([
    [undefined, true],
    ['1', true],
    ['0', false],
    ['false', true],
  ])('toolbar key %j shows the toolbar: %s', (stored, expected) => {
    expect(readToolbarOpen(memoryStorage(stored === undefined ? {} : { 'tw.noteToolbarOpen': stored }))).toBe(expected);
  });

  it('stores 0 and 1 for the toolbar', () => {
    const storage = memoryStorage();
    writeToolbarOpen(storage, false);
    expect(storage.items.get('tw.noteToolbarOpen')).toBe('0');
    writeToolbarOpen(storage, true);
    expect(storage.items.get('tw.noteToolbarOpen')).toBe('1');
  });

  it.each([
    [undefined, 180],
    ['500', 320],
    ['100', 140],
    ['212.4', 212],
    ['wide', 180],
    ['', 180],
    ['NaN', 180],
  ])('outline width %j reads as %d', (stored, expected) => {
    expect(readOutlineWidth(memoryStorage(stored === undefined ? {} : { 'tw.noteOutlineWidth': stored }))).toBe(expected);
  });

  it('stores the outline width rounded and clamped', () => {
    const storage = memoryStorage();
    writeOutlineWidth(storage, 333.3);
    expect(storage.items.get('tw.noteOutlineWidth')).toBe('320');
    writeOutlineWidth(storage, 201.6);
    expect(storage.items.get('tw.noteOutlineWidth')).toBe('202');
  });

  it('falls back to the defaults when storage is refused or missing', () => {
    expect(readToolbarOpen(unreadableStorage)).toBe(true);
    expect(readOutlineWidth(unreadableStorage)).toBe(180);
    expect(readOutlineWidth(null)).toBe(180);
    expect(() => writeOutlineWidth(memoryStorage({}, { readOnly: true }), 200)).not.toThrow();
  });
});

describe('search reveal', () => {
  it.each([
    [1, 0],
    [2, 4],
    [3, 5],
    [4, 9],
  ])('line %d of "abc\\n\\nxyz\\nlast" starts at %d', (line, offset) => {
    expect(lineStartOffset('abc\n\nxyz\nlast', line)).toBe(offset);
  });

  it('goes to the end for a line past the text', () => {
    expect(lineStartOffset('one\ntwo', 9)).toBe(7);
  });

  it('is taken once, and only by the page of its path', () => {
    setPendingReveal({ path: 'a/n', line: 3 });
    expect(takePendingReveal('a/other')).toBeNull();
    expect(takePendingReveal('a/n')).toEqual({ path: 'a/n', line: 3 });
    expect(takePendingReveal('a/n')).toBeNull();
  });
});
