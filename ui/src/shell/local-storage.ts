// The web view's local storage, or null where the page may not use it (reading it can throw),
// and the reads and writes of layout preferences kept in it: storage that throws is ignored.

export type StorageLike = Pick<Storage, 'getItem' | 'setItem'>;

/** This window's local storage, or null when there is none or it is refused. */
export function localStorageOrNull(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The stored text, or null when missing or unreadable. */
export function readStored(storage: StorageLike | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage: StorageLike | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // Layout preferences are a convenience; a full or refused storage must not break the page.
  }
}

/** Rounds `value` and clamps it to `min`..`max`. */
export function clampRounded(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, Math.round(value)));
}

/** The stored number rounded and clamped; missing or not a finite number gives `fallback`. */
export function readClamped(storage: StorageLike | null, key: string, min: number, max: number, fallback: number): number {
  const text = readStored(storage, key);
  const value = text === null || text.trim() === '' ? Number.NaN : Number(text);
  return Number.isFinite(value) ? clampRounded(value, min, max) : fallback;
}
