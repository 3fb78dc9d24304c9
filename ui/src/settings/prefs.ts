// The user's preferences in the web view's local storage: reading with defaults and clamping,
// writing (an empty value removes the key), and the one-time font-size migration.

export type Appearance = 'system' | 'light' | 'dark';
export type EditorTheme = 'system' | 'parchment' | 'cool' | 'highContrast';

export const PREF_KEYS = {
  fontSize: 'tarnwick-editor.editor.fontSize',
  fontSizeMigrated: 'tarnwick-editor.editor.fontSizeDefault13Migrated',
  editorTheme: 'tarnwick-editor.editor.colorTheme',
  appearance: 'tarnwick-editor.appearance.mode',
  menuBarIcon: 'tarnwick-editor.menubar.enabled',
} as const;

export const FONT_SIZE_MIN = 12;
export const FONT_SIZE_MAX = 20;
export const FONT_SIZE_DEFAULT = 13;
/** The default of older installations, moved to the new default once. */
const OLD_FONT_SIZE_DEFAULT = '15';

export const APPEARANCES: readonly Appearance[] = ['system', 'light', 'dark'];
export const EDITOR_THEMES: readonly EditorTheme[] = ['system', 'parchment', 'cool', 'highContrast'];

/** What the preferences need of local storage. */
export type PrefStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** The stored value, or null when it is missing or the storage cannot be read. */
function read(storage: PrefStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Stores `value` under `key`, or removes the key for an empty value; throws when storing fails. */
export function writePref(storage: PrefStorage, key: string, value: string): void {
  if (value === '') {
    storage.removeItem(key);
  } else {
    storage.setItem(key, value);
  }
}

export function clampFontSize(size: number): number {
  return Math.min(FONT_SIZE_MAX, Math.max(FONT_SIZE_MIN, Math.round(size)));
}

/**
 * The interface font size in pixels. The first read after an upgrade turns the old default 15 (or
 * no value) into 13 and marks the migration done, whatever the stored size, so that a 15 chosen
 * later is kept.
 */
export function readFontSize(storage: PrefStorage | null): number {
  let stored = read(storage, PREF_KEYS.fontSize);
  if (storage && read(storage, PREF_KEYS.fontSizeMigrated) !== '1') {
    const migrate = stored === null || stored === OLD_FONT_SIZE_DEFAULT;
    try {
      if (migrate) {
        writePref(storage, PREF_KEYS.fontSize, String(FONT_SIZE_DEFAULT));
      }
      writePref(storage, PREF_KEYS.fontSizeMigrated, '1');
    } catch {
      // Without a writable storage the migration simply runs again next time.
    }
    if (migrate) {
      stored = String(FONT_SIZE_DEFAULT);
    }
  }
  const size = stored === null || stored.trim() === '' ? NaN : Number(stored);
  return Number.isFinite(size) ? clampFontSize(size) : FONT_SIZE_DEFAULT;
}

/** Stores the size (clamped) as the user's own choice, which the migration never touches. */
export function writeFontSize(storage: PrefStorage, size: number): void {
  writePref(storage, PREF_KEYS.fontSize, String(clampFontSize(size)));
  writePref(storage, PREF_KEYS.fontSizeMigrated, '1');
}

function oneOf<T extends string>(values: readonly T[], value: string | null): T | null {
  return values.find((candidate) => candidate === value) ?? null;
}

export function readAppearance(storage: PrefStorage | null): Appearance {
  return oneOf(APPEARANCES, read(storage, PREF_KEYS.appearance)) ?? 'system';
}

export function writeAppearance(storage: PrefStorage, appearance: Appearance): void {
  writePref(storage, PREF_KEYS.appearance, appearance);
}

export function readEditorTheme(storage: PrefStorage | null): EditorTheme {
  return oneOf(EDITOR_THEMES, read(storage, PREF_KEYS.editorTheme)) ?? 'system';
}

export function writeEditorTheme(storage: PrefStorage, theme: EditorTheme): void {
  writePref(storage, PREF_KEYS.editorTheme, theme);
}

/** Whether the menu-bar icon is shown: `1`/`true` yes, `0`/`false` no, anything else the default yes. */
export function readMenuBarIcon(storage: PrefStorage | null): boolean {
  const stored = read(storage, PREF_KEYS.menuBarIcon);
  return stored !== '0' && stored !== 'false';
}

export function writeMenuBarIcon(storage: PrefStorage, enabled: boolean): void {
  writePref(storage, PREF_KEYS.menuBarIcon, enabled ? '1' : '0');
}
