// The note page's layout kept in the web view's local storage: whether the formatting toolbar
// shows, and the outline's width. Storage that throws is ignored.
import type { StorageLike } from '../shell/layout-prefs';

export const TOOLBAR_OPEN_KEY = 'tw.noteToolbarOpen';
export const OUTLINE_WIDTH_KEY = 'tw.noteOutlineWidth';
export const OUTLINE_MIN = 140;
export const OUTLINE_MAX = 320;
export const OUTLINE_DEFAULT = 180;

function read(storage: StorageLike | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function write(storage: StorageLike | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // A layout preference is a convenience; a full or refused storage must not break the page.
  }
}

/** Anything but `0`, and a missing key, shows the toolbar. */
export function readToolbarOpen(storage: StorageLike | null): boolean {
  return read(storage, TOOLBAR_OPEN_KEY) !== '0';
}

export function writeToolbarOpen(storage: StorageLike | null, open: boolean): void {
  write(storage, TOOLBAR_OPEN_KEY, open ? '1' : '0');
}

/** Rounds and clamps a width to the outline's range. */
export function clampOutlineWidth(px: number): number {
  return Math.min(OUTLINE_MAX, Math.max(OUTLINE_MIN, Math.round(px)));
}

/** The stored width through the clamp; missing or not a finite number gives the default. */
export function readOutlineWidth(storage: StorageLike | null): number {
  const text = read(storage, OUTLINE_WIDTH_KEY);
  const value = text === null || text.trim() === '' ? Number.NaN : Number(text);
  return Number.isFinite(value) ? clampOutlineWidth(value) : OUTLINE_DEFAULT;
}

export function writeOutlineWidth(storage: StorageLike | null, px: number): void {
  write(storage, OUTLINE_WIDTH_KEY, String(clampOutlineWidth(px)));
}
