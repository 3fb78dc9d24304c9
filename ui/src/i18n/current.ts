// This window's language and translator: the language lives in the web view's local storage and
// on the document root, and follows the other windows through the `storage` event.
import { EDITOR_PHRASES_ZH } from './editor-phrases';
import { createLanguageStore, type LanguageStore } from './language';
import { createTranslator } from './translate';
import { localStorageOrNull } from '../shell/local-storage';


const storage = localStorageOrNull();

/** The language of this window. */
export const language: LanguageStore = createLanguageStore(
  storage,
  typeof document === 'undefined' ? null : document.documentElement,
);

if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.storageArea === storage) {
      language.storageChanged(event.key);
    }
  });
}

const translator = createTranslator(() => language.get());

/** Translates a source text of the interface and fills its placeholders {0}, {1} …. */
export const t = translator.t;

/** Translates a message of the core (or of the page), or an error's message, for display. */
export const translateError = translator.translateError;

/** The phrases to give the editor component for its built-in texts in the current language. */
export function editorPhrases(): Readonly<Record<string, string>> {
  return language.get() === 'zh-CN' ? EDITOR_PHRASES_ZH : {};
}
