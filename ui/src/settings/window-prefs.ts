// This window's preferences and workspace identity: read from and written to the web view's
// local storage, applied to the document root, and announced to the views (`tw-prefs-changed`,
// `twe-brand-changed`). Changes made in other windows arrive through the `storage` event.
import { applyAppearance } from './appearance';
import { type Brand, BRAND_KEY, changedBrand, readBrand, writeBrand } from './brand';
import {
  type Appearance,
  type EditorTheme,
  PREF_KEYS,
  type PrefStorage,
  readAppearance,
  readEditorTheme,
  readFontSize,
  readMenuBarIcon,
  writeAppearance,
  writeEditorTheme,
  writeFontSize,
  writeMenuBarIcon,
} from './prefs';
import { localStorageOrNull } from '../shell/local-storage';

export const PREFS_CHANGED_EVENT = 'tw-prefs-changed';
export const BRAND_CHANGED_EVENT = 'twe-brand-changed';

export interface Preferences {
  appearance: Appearance;
  fontSize: number;
  editorTheme: EditorTheme;
  menuBarIcon: boolean;
}


const storage: PrefStorage | null = localStorageOrNull();
const PREF_KEY_SET: ReadonlySet<string> = new Set(Object.values(PREF_KEYS));

export function readPreferences(): Preferences {
  return {
    appearance: readAppearance(storage),
    fontSize: readFontSize(storage),
    editorTheme: readEditorTheme(storage),
    menuBarIcon: readMenuBarIcon(storage),
  };
}

function applyToDocument(): void {
  const { appearance, fontSize } = readPreferences();
  applyAppearance(document.documentElement, appearance, fontSize);
}

function changed(write: (storage: PrefStorage) => void): void {
  if (storage) {
    write(storage);
  }
  applyToDocument();
  window.dispatchEvent(new Event(PREFS_CHANGED_EVENT));
}

export const setAppearance = (appearance: Appearance) => changed((target) => writeAppearance(target, appearance));
export const setFontSize = (size: number) => changed((target) => writeFontSize(target, size));
export const setEditorTheme = (theme: EditorTheme) => changed((target) => writeEditorTheme(target, theme));
export const storeMenuBarIcon = (enabled: boolean) => changed((target) => writeMenuBarIcon(target, enabled));

export function currentBrand(): Brand {
  return readBrand(storage);
}

/** Changes fields of the identity; throws the refusal (source text) or a storage failure. */
export function setBrand(change: Partial<Brand>): Brand {
  const next = changedBrand(currentBrand(), change);
  if (storage) {
    writeBrand(storage, next);
  }
  window.dispatchEvent(new Event(BRAND_CHANGED_EVENT));
  return next;
}

/**
 * Applies the stored appearance and font size before the first render, and again (telling the
 * views) whenever another window changes a preference.
 */
export function startPreferences(): void {
  applyToDocument();
  window.addEventListener('storage', (event) => {
    if (event.storageArea !== storage) {
      return;
    }
    if (event.key === null || PREF_KEY_SET.has(event.key)) {
      applyToDocument();
      window.dispatchEvent(new Event(PREFS_CHANGED_EVENT));
    }
    if (event.key === null || event.key === BRAND_KEY) {
      window.dispatchEvent(new Event(BRAND_CHANGED_EVENT));
    }
  });
}
