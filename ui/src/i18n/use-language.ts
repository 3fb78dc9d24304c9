import { useSyncExternalStore } from 'react';
import { language } from './current';
import type { Language } from './language';

/** The window's language; the component re-renders when it changes. */
export function useLanguage(): Language {
  return useSyncExternalStore(language.subscribe, language.get, language.get);
}
