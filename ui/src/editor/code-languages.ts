// Code-block languages: a fence's info string names a language of the language-data collection,
// whose parser is loaded on demand the first time a block needs it.
import { LanguageDescription } from '@codemirror/language';
import { languages } from '@codemirror/language-data';

const PLAIN = new Set(['', 'text', 'txt', 'plain', 'plaintext']);

/** The first word of an info string, lower-cased. */
export function fenceLanguageWord(info: string): string {
  return (info.trim().split(/\s+/)[0] ?? '').toLowerCase();
}

/** The collection entry an info string names (by name or alias, then by file extension), or null. */
export function codeLanguageFor(info: string): LanguageDescription | null {
  const word = fenceLanguageWord(info);
  if (PLAIN.has(word)) {
    return null;
  }
  return LanguageDescription.matchLanguageName(languages, word, false) ?? LanguageDescription.matchFilename(languages, 'snippet.' + word);
}
