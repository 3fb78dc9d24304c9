import { describe, expect, it } from 'vitest';
import {
  PREF_KEYS,
  readAppearance,
  readEditorTheme,
  readFontSize,
  readMenuBarIcon,
  writeAppearance,
  writeEditorTheme,
  writeFontSize,
  writeMenuBarIcon,
  writePref,
} from './prefs';
import { memoryStorage, unreadableStorage } from './test-storage';

const MIGRATED = { [PREF_KEYS.fontSizeMigrated]: '1' };

describe('font size', () => {
  it.each([
    ['a size in range', '17', 17],
    ['the lower bound', '12', 12],
    ['a size above the range', '30', 20],
    ['a size below the range', '8', 12],
    ['a fraction, rounded', '14.6', 15],
    ['text that is no number', 'large', 13],
    ['an empty value', '', 13],
    ['infinity', 'Infinity', 13],
    ['a stored 15 after the migration', '15', 15],
  ])('reads %s', (_case, stored, expected) => {
    expect(readFontSize(memoryStorage({ ...MIGRATED, [PREF_KEYS.fontSize]: stored }))).toBe(expected);
  });

  it.each([
    ['no storage', null],
    ['a storage that throws', unreadableStorage],
  ])('reads the default with %s', (_case, storage) => {
    expect(readFontSize(storage)).toBe(13);
  });

  it.each([
    ['the old default 15', { [PREF_KEYS.fontSize]: '15' }],
    ['no stored size', {}],
  ])('migrates %s to 13 once and marks it', (_case, initial) => {
    const storage = memoryStorage(initial);
    expect(readFontSize(storage)).toBe(13);
    expect(storage.items.get(PREF_KEYS.fontSize)).toBe('13');
    expect(storage.items.get(PREF_KEYS.fontSizeMigrated)).toBe('1');
  });

  it('keeps a 15 chosen after the migration', () => {
    const storage = memoryStorage({ [PREF_KEYS.fontSize]: '15' });
    expect(readFontSize(storage)).toBe(13);
    writeFontSize(storage, 15);
    expect(readFontSize(storage)).toBe(15);
    expect(readFontSize(storage)).toBe(15);
  });

  it('marks the migration for any other size, so that a later 15 stays', () => {
    const storage = memoryStorage({ [PREF_KEYS.fontSize]: '14' });
    expect(readFontSize(storage)).toBe(14);
    storage.items.set(PREF_KEYS.fontSize, '15');
    expect(readFontSize(storage)).toBe(15);
  });

  it('reads the migrated size even when the mark cannot be stored', () => {
    expect(readFontSize(memoryStorage({ [PREF_KEYS.fontSize]: '15' }, { readOnly: true }))).toBe(13);
  });

  it.each([
    [16, '16'],
    [25, '20'],
    [11, '12'],
    [13.4, '13'],
  ])('writes %d as %s', (size, stored) => {
    const storage = memoryStorage();
    writeFontSize(storage, size);
    expect(storage.items.get(PREF_KEYS.fontSize)).toBe(stored);
  });
});

describe('appearance and editor theme', () => {
  it.each([
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', 'system'],
    ['Dark', 'system'],
    ['sepia', 'system'],
    ['', 'system'],
  ])('reads the appearance %j as %s', (stored, expected) => {
    expect(readAppearance(memoryStorage({ [PREF_KEYS.appearance]: stored }))).toBe(expected);
  });

  it.each([
    ['parchment', 'parchment'],
    ['cool', 'cool'],
    ['highContrast', 'highContrast'],
    ['highcontrast', 'system'],
    ['warm', 'system'],
  ])('reads the editor theme %j as %s', (stored, expected) => {
    expect(readEditorTheme(memoryStorage({ [PREF_KEYS.editorTheme]: stored }))).toBe(expected);
  });

  it.each([
    ['no key', memoryStorage()],
    ['a storage that throws', unreadableStorage],
  ])('reads the defaults with %s', (_case, storage) => {
    expect([readAppearance(storage), readEditorTheme(storage)]).toEqual(['system', 'system']);
  });

  it('writes under the exact keys', () => {
    const storage = memoryStorage();
    writeAppearance(storage, 'dark');
    writeEditorTheme(storage, 'cool');
    expect(Object.fromEntries(storage.items)).toEqual({
      'tarnwick-editor.appearance.mode': 'dark',
      'tarnwick-editor.editor.colorTheme': 'cool',
    });
  });
});

describe('menu-bar icon', () => {
  it.each([
    ['1', true],
    ['true', true],
    ['0', false],
    ['false', false],
    ['yes', true],
  ])('reads %j as %s', (stored, expected) => {
    expect(readMenuBarIcon(memoryStorage({ [PREF_KEYS.menuBarIcon]: stored }))).toBe(expected);
  });

  it.each([
    ['no key', memoryStorage()],
    ['a storage that throws', unreadableStorage],
  ])('is shown by default with %s', (_case, storage) => {
    expect(readMenuBarIcon(storage)).toBe(true);
  });

  it.each([
    [true, '1'],
    [false, '0'],
  ])('writes %s as %s', (enabled, stored) => {
    const storage = memoryStorage();
    writeMenuBarIcon(storage, enabled);
    expect(storage.items.get('tarnwick-editor.menubar.enabled')).toBe(stored);
  });
});

describe('writePref', () => {
  it('removes the key for an empty value', () => {
    const storage = memoryStorage({ [PREF_KEYS.appearance]: 'dark' });
    writePref(storage, PREF_KEYS.appearance, '');
    expect(storage.items.has(PREF_KEYS.appearance)).toBe(false);
  });

  it('passes a failing write on', () => {
    expect(() => writeAppearance(memoryStorage({}, { readOnly: true }), 'dark')).toThrow('QuotaExceededError');
  });
});
