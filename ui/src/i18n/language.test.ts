import { describe, expect, it, vi } from 'vitest';
import { createLanguageStore, LANGUAGE_KEY, type LanguageStorage, readLanguage } from './language';

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  } satisfies LanguageStorage & { items: Map<string, string> };
}

const unreadable: LanguageStorage = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('SecurityError');
  },
};

describe('readLanguage', () => {
  it.each([
    ['English', 'en', 'en'],
    ['Chinese', 'zh-CN', 'zh-CN'],
    ['another letter case', 'EN', 'zh-CN'],
    ['a region form', 'en-US', 'zh-CN'],
    ['blanks around it', ' en', 'zh-CN'],
    ['an empty value', '', 'zh-CN'],
  ])('reads %s (%j)', (_case, stored, expected) => {
    expect(readLanguage(memoryStorage({ [LANGUAGE_KEY]: stored }))).toBe(expected);
  });

  it.each([
    ['no key', memoryStorage()],
    ['no storage', null],
    ['a storage that throws', unreadable],
  ])('gives Chinese with %s', (_case, storage) => {
    expect(readLanguage(storage)).toBe('zh-CN');
  });
});

describe('language store', () => {
  it('starts from the stored language and writes lang on the root', () => {
    const root = { lang: '' };
    const store = createLanguageStore(memoryStorage({ [LANGUAGE_KEY]: 'en' }), root);
    expect(store.get()).toBe('en');
    expect(root.lang).toBe('en');
  });

  it('stores a new language, updates lang and notifies each subscriber once', () => {
    const storage = memoryStorage();
    const root = { lang: '' };
    const store = createLanguageStore(storage, root);
    const first = vi.fn();
    const second = vi.fn();
    store.subscribe(first);
    const unsubscribe = store.subscribe(second);
    store.set('en');
    expect(storage.items.get(LANGUAGE_KEY)).toBe('en');
    expect(root.lang).toBe('en');
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([1, 1]);

    unsubscribe();
    store.set('zh-CN');
    expect(storage.items.get(LANGUAGE_KEY)).toBe('zh-CN');
    expect(root.lang).toBe('zh-CN');
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([2, 1]);
  });

  it('does not notify when the language stays the same', () => {
    const store = createLanguageStore(memoryStorage(), { lang: '' });
    const listener = vi.fn();
    store.subscribe(listener);
    store.set('zh-CN');
    expect(listener).not.toHaveBeenCalled();
  });

  it('changes nothing when storing fails', () => {
    const root = { lang: '' };
    const store = createLanguageStore(unreadable, root);
    const listener = vi.fn();
    store.subscribe(listener);
    expect(() => store.set('en')).toThrow('SecurityError');
    expect(store.get()).toBe('zh-CN');
    expect(root.lang).toBe('zh-CN');
    expect(listener).not.toHaveBeenCalled();
  });

  it('keeps the language in memory without a storage', () => {
    const store = createLanguageStore(null, null);
    store.set('en');
    expect(store.get()).toBe('en');
  });

  it.each([
    ['a change of the language key', LANGUAGE_KEY, 'en', 'en', 1],
    ['a change of another key', 'tarnwick-editor.brand', 'en', 'zh-CN', 0],
  ])('follows %s from another window', (_case, key, written, expected, notifications) => {
    const storage = memoryStorage();
    const store = createLanguageStore(storage, { lang: '' });
    const listener = vi.fn();
    store.subscribe(listener);
    // Another window writes the shared storage, then this window hears of it.
    storage.items.set(LANGUAGE_KEY, written);
    store.storageChanged(key);
    expect(store.get()).toBe(expected);
    expect(listener).toHaveBeenCalledTimes(notifications);
  });

  it('switches back to Chinese when another window clears the storage', () => {
    const storage = memoryStorage({ [LANGUAGE_KEY]: 'en' });
    const root = { lang: '' };
    const store = createLanguageStore(storage, root);
    const listener = vi.fn();
    store.subscribe(listener);
    storage.items.clear();
    store.storageChanged(null);
    expect(store.get()).toBe('zh-CN');
    expect(root.lang).toBe('zh-CN');
    expect(listener).toHaveBeenCalledOnce();
  });
});
