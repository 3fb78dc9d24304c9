// The editor's built-in panels (search, go to line, completion) in the interface language: their
// own texts are English, so only Chinese needs the table.
import { EditorState, type Extension } from '@codemirror/state';
import { EDITOR_PHRASES_ZH } from '../i18n/editor-phrases';

/** The interface language the page shows: the document root's `lang`. */
export function interfaceLanguage(): 'zh-CN' | 'en' {
  return typeof document !== 'undefined' && document.documentElement.lang === 'en' ? 'en' : 'zh-CN';
}

export function editorPhrases(language: 'zh-CN' | 'en'): Extension {
  return language === 'en' ? [] : EditorState.phrases.of(EDITOR_PHRASES_ZH);
}
