// Layout and favourites kept in the web view's local storage. Storage that throws is ignored.
export const SIDEBAR_WIDTH_KEY = 'tw.sidebarWidth';
export const FAVORITES_KEY = 'tw.favoritePages';
export const SIDEBAR_MIN = 200;
export const SIDEBAR_MAX = 360;
export const SIDEBAR_DEFAULT = 240;

export type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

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
    // Layout preferences are a convenience; a full or refused storage must not break the page.
  }
}

/** Rounds and clamps a width to the sidebar's range. */
export function clampSidebarWidth(px: number): number {
  return Math.min(SIDEBAR_MAX, Math.max(SIDEBAR_MIN, Math.round(px)));
}

/** The stored width through the clamp; missing or not a finite number gives the default. */
export function readSidebarWidth(storage: StorageLike | null): number {
  const text = read(storage, SIDEBAR_WIDTH_KEY);
  const value = text === null || text.trim() === '' ? Number.NaN : Number(text);
  return Number.isFinite(value) ? clampSidebarWidth(value) : SIDEBAR_DEFAULT;
}

export function writeSidebarWidth(storage: StorageLike | null, px: number): void {
  write(storage, SIDEBAR_WIDTH_KEY, String(px));
}

/** The string members of the stored array; anything else reads as an empty set. */
export function readFavorites(storage: StorageLike | null): Set<string> {
  const text = read(storage, FAVORITES_KEY);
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
  write(storage, FAVORITES_KEY, JSON.stringify([...keys]));
}
