// The translator: table lookup, singular forms, placeholders and the translation of error
// messages, for whatever language the given function reports.
import { matchErrorPattern } from './error-patterns';
import type { Language } from './language';
import { MAIN_TABLE } from './main-table';
import { fill } from './placeholders';
import { SINGULAR_TABLE } from './singular-table';

const MAIN: ReadonlyMap<string, string> = new Map(Object.entries(MAIN_TABLE));
const SINGULAR: ReadonlyMap<string, string> = new Map(
  Object.entries(SINGULAR_TABLE).filter((entry): entry is [string, string] => entry[1] !== undefined),
);

const ERROR_PREFIX = 'Error: ';

export interface Translator {
  /** The text in the current language with its placeholders filled. */
  t(text: string, ...args: unknown[]): string;
  /** An error (its message) or message for display; unknown messages come back unchanged. */
  translateError(error: unknown): string;
}

/** The message of an error object, or the string form of anything else. */
export function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function createTranslator(language: () => Language): Translator {
  function t(text: string, ...args: unknown[]): string {
    const table = args.length > 0 && Number(args[0]) === 1 && SINGULAR.has(text) ? SINGULAR : MAIN;
    const shown = language() === 'en' ? (table.get(text) ?? text) : text;
    return fill(shown, args);
  }

  function englishMessage(message: string): string {
    if (message.startsWith(ERROR_PREFIX)) {
      return ERROR_PREFIX + englishMessage(message.slice(ERROR_PREFIX.length));
    }
    const exact = MAIN.get(message);
    if (exact !== undefined) {
      return exact;
    }
    const found = matchErrorPattern(message);
    if (!found) {
      return message;
    }
    const args = found.pattern.nested ? found.args.map(englishMessage) : found.args;
    return fill(found.pattern.english, args);
  }

  function translateError(error: unknown): string {
    const message = errorMessage(error);
    return language() === 'en' ? englishMessage(message) : message;
  }

  return { t, translateError };
}
