import { describe, expect, it } from 'vitest';
import { applyAppearance, editorFontSize, isDark, pageBackground, type StyledRoot } from './appearance';
import type { Appearance, EditorTheme } from './prefs';

function fakeRoot(theme: string | null = null) {
  const attributes = new Map<string, string>(theme === null ? [] : [['data-theme', theme]]);
  const properties = new Map<string, string>();
  const root: StyledRoot = {
    setAttribute: (name, value) => void attributes.set(name, value),
    removeAttribute: (name) => void attributes.delete(name),
    getAttribute: (name) => attributes.get(name) ?? null,
    style: { setProperty: (name, value) => void properties.set(name, value) },
  };
  return { root, attributes, properties };
}

describe('applyAppearance', () => {
  it.each<[Appearance, string | null]>([
    ['light', 'light'],
    ['dark', 'dark'],
    ['system', null],
  ])('%s sets data-theme to %s', (appearance, expected) => {
    const { root } = fakeRoot('dark');
    applyAppearance(root, appearance, 13);
    expect(root.getAttribute('data-theme')).toBe(expected);
  });

  it('sets both font-size properties in pixels', () => {
    const { root, properties } = fakeRoot();
    applyAppearance(root, 'system', 17);
    expect(Object.fromEntries(properties)).toEqual({ '--tw-ui-font-size': '17px', '--tw-editor-font-size': '17px' });
  });
});

describe('editor preferences of note pages', () => {
  it.each([
    ['dark', false, true],
    ['light', true, false],
    [null, true, true],
    [null, false, false],
  ])('data-theme %s with a dark system %s is dark: %s', (theme, systemDark, expected) => {
    expect(isDark(fakeRoot(theme).root, systemDark)).toBe(expected);
  });

  it.each<[EditorTheme, boolean, string | null]>([
    ['parchment', false, '#fdf7ed'],
    ['parchment', true, '#2e2920'],
    ['cool', false, '#f2f7fc'],
    ['cool', true, '#1f242e'],
    ['highContrast', false, '#ffffff'],
    ['highContrast', true, '#000000'],
    ['system', false, null],
    ['system', true, null],
  ])('%s (dark %s) has the background %s', (theme, dark, expected) => {
    expect(pageBackground(theme, dark)).toBe(expected);
  });

  it.each([
    [12, 15],
    [15, 15],
    [18, 18],
  ])('the interface size %i gives the editor %i', (size, expected) => {
    expect(editorFontSize(size)).toBe(expected);
  });
});
