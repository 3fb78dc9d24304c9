// The note page's layout kept in the web view's local storage: whether the formatting toolbar
// shows, and the outline's width. Storage that throws is ignored.
import { clampRounded, readClamped, readStored, type StorageLike, writeStored } from '../shell/local-storage';

export const TOOLBAR_OPEN_KEY = 'tw.noteToolbarOpen';
export const OUTLINE_WIDTH_KEY = 'tw.noteOutlineWidth';
export const OUTLINE_MIN = 140;
export const OUTLINE_MAX = 320;
export const OUTLINE_DEFAULT = 180;

/** Anything but `0`, and a missing key, shows the toolbar. */
export function readToolbarOpen(storage: StorageLike | null): boolean {
  return readStored(storage, TOOLBAR_OPEN_KEY) !== '0';
}

export function writeToolbarOpen(storage: StorageLike | null, open: boolean): void {
  writeStored(storage, TOOLBAR_OPEN_KEY, open ? '1' : '0');
}

/** Rounds and clamps a width to the outline's range. */
export function clampOutlineWidth(px: number): number {
  return clampRounded(px, OUTLINE_MIN, OUTLINE_MAX);
}

/** The stored width through the clamp; missing or not a finite number gives the default. */
export function readOutlineWidth(storage: StorageLike | null): number {
  return readClamped(storage, OUTLINE_WIDTH_KEY, OUTLINE_MIN, OUTLINE_MAX, OUTLINE_DEFAULT);
}

export function writeOutlineWidth(storage: StorageLike | null, px: number): void {
  writeStored(storage, OUTLINE_WIDTH_KEY, String(clampOutlineWidth(px)));
}
