// The i18n folder's one door: the window's translator and language, and the tables' types.
export { editorPhrases, language, t, translateError } from './current';
export { LANGUAGE_KEY, type Language, type LanguageStore } from './language';
export { type SourceText, TABLE_TEMPLATE } from './main-table';
export { fill } from './placeholders';
export { useLanguage } from './use-language';
