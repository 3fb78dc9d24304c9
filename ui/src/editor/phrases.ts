// The Chinese texts of the editor's built-in panels (search, go to line, completion); English
// needs none.
import { EditorState, type Extension } from '@codemirror/state';

const CHINESE: Record<string, string> = {
  Find: '查找',
  Replace: '替换',
  next: '下一个',
  previous: '上一个',
  all: '全部',
  'match case': '区分大小写',
  regexp: '正则表达式',
  'by word': '全字匹配',
  replace: '替换',
  'replace all': '全部替换',
  close: '关闭',
  'Go to line': '跳转到行',
  go: '跳转',
  Completions: '补全建议',
  'current match': '当前匹配',
  'on line': '所在行',
  'replaced match on line $': '已替换第 $ 行的匹配',
  'replaced $ matches': '已替换 $ 处匹配',
  'Control character': '控制字符',
};

/** The interface language the page shows: the document root's `lang`. */
export function interfaceLanguage(): 'zh-CN' | 'en' {
  return typeof document !== 'undefined' && document.documentElement.lang === 'en' ? 'en' : 'zh-CN';
}

export function editorPhrases(language: 'zh-CN' | 'en'): Extension {
  return language === 'en' ? [] : EditorState.phrases.of(CHINESE);
}
