// Local storage in memory for the settings tests, optionally refusing every write.
import type { PrefStorage } from './prefs';

export function memoryStorage(initial: Record<string, string> = {}, options: { readOnly?: boolean } = {}) {
  const items = new Map(Object.entries(initial));
  const refuse = () => {
    throw new Error('QuotaExceededError');
  };
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: options.readOnly ? refuse : (key: string, value: string) => void items.set(key, value),
    removeItem: options.readOnly ? refuse : (key: string) => void items.delete(key),
  } satisfies PrefStorage & { items: Map<string, string> };
}

/** A storage whose reads throw, as a web view with storage switched off does. */
export const unreadableStorage: PrefStorage = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('SecurityError');
  },
  removeItem: () => {
    throw new Error('SecurityError');
  },
};
