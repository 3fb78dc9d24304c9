// Layout and favourites kept in the web view's local storage. Storage that throws is ignored.
import { clampRounded, readClamped, readStored, type StorageLike, writeStored } from './local-storage';

export const SIDEBAR_WIDTH_KEY = 'tw.sidebarWidth';
export const FAVORITES_KEY = 'tw.favoritePages';
export const SIDEBAR_MIN = 200;
export const SIDEBAR_MAX = 360;
export const SIDEBAR_DEFAULT = 240;

export type { StorageLike } from './local-storage';

/** Rounds and clamps a width to the sidebar's range. */
export function clampSidebarWidth(px: number): number {
  return clampRounded(px, SIDEBAR_MIN, SIDEBAR_MAX);
}

/** The stored width through the clamp; missing or not a finite number gives the default. */
export function readSidebarWidth(storage: StorageLike | null): number {
  return readClamped(storage, SIDEBAR_WIDTH_KEY, SIDEBAR_MIN, SIDEBAR_MAX, SIDEBAR_DEFAULT);
}

export function writeSidebarWidth(storage: StorageLike | null, px: number): void {
  writeStored(storage, SIDEBAR_WIDTH_KEY, String(px));
}

/** The string members of the stored array; anything else reads as an empty set. */
export function readFavorites(storage: StorageLike | null): Set<string> {
  const text = readStored(storage, FAVORITES_KEY);
  if (text === null) {
    return new Set();
  }
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? new Set(value.filter((item): item is string => typeof item === 'string')) : new Set();
  } catch {
    return new Set();
  }
}

export function writeFavorites(storage: StorageLike | null, keys: ReadonlySet<string>): void {
  writeStored(storage, FAVORITES_KEY, JSON.stringify([...keys]));
}
