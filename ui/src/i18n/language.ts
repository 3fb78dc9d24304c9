// The interface language: read from local storage, mirrored in the document's `lang`, and
// followed when another window of the application changes it.

export type Language = 'zh-CN' | 'en';

/** Local-storage key of the language. */
export const LANGUAGE_KEY = 'tarnwick-editor.language';

/** What the language store needs of local storage. */
export type LanguageStorage = Pick<Storage, 'getItem' | 'setItem'>;

export interface LanguageStore {
  get(): Language;
  /** Stores the language, updates `lang` and notifies; throws (changing nothing) when storing fails. */
  set(language: Language): void;
  /** Calls `listener` after every change; returns the unsubscription. */
  subscribe(listener: () => void): () => void;
  /** Follows a `storage` event: a change of the language key, or a cleared storage, is read again. */
  storageChanged(key: string | null): void;
}

/** `en` selects English; anything else, or a storage that cannot be read, Chinese. */
export function readLanguage(storage: LanguageStorage | null): Language {
  try {
    return storage?.getItem(LANGUAGE_KEY) === 'en' ? 'en' : 'zh-CN';
  } catch {
    return 'zh-CN';
  }
}

/** A language store over `storage` (null: kept in memory only) that writes `lang` on `root`. */
export function createLanguageStore(storage: LanguageStorage | null, root: { lang: string } | null): LanguageStore {
  let current = readLanguage(storage);
  const listeners = new Set<() => void>();
  if (root) {
    root.lang = current;
  }

  function switchTo(language: Language): void {
    if (root) {
      root.lang = language;
    }
    if (language === current) {
      return;
    }
    current = language;
    for (const listener of [...listeners]) {
      listener();
    }
  }

  return {
    get: () => current,
    set(language) {
      storage?.setItem(LANGUAGE_KEY, language);
      switchTo(language);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    storageChanged(key) {
      if (key === null || key === LANGUAGE_KEY) {
        switchTo(readLanguage(storage));
      }
    },
  };
}
