// The slash commands: label, detail and what each inserts. Texts are the Chinese sources; the
// English column waits here, keyed by source, until the interface's tables take it over.
import { tableTemplate } from '../format/insert';
import { t } from '../i18n';

export type SlashAction =
  | { kind: 'text'; text: (language: SlashLanguage) => string; caret: (text: string) => number }
  | { kind: 'todo' }
  | { kind: 'callout' }
  | { kind: 'image' };

export interface SlashEntry {
  label: string;
  detail: string;
  action: SlashAction;
}

const text = (value: string, caret: (text: string) => number = (inserted) => inserted.length): SlashAction => ({
  kind: 'text',
  text: () => value,
  caret,
});
const between = (value: string): SlashAction => text(value, (inserted) => inserted.length / 2);

export const SLASH_ENTRIES: readonly SlashEntry[] = [
  { label: '/标题1', detail: '一级标题', action: text('# ') },
  { label: '/标题2', detail: '二级标题', action: text('## ') },
  { label: '/标题3', detail: '三级标题', action: text('### ') },
  { label: '/无序列表', detail: '列表项', action: text('- ') },
  { label: '/有序列表', detail: '编号列表', action: text('1. ') },
  { label: '/任务', detail: '待办勾选', action: { kind: 'todo' } },
  { label: '/引用', detail: '引用块', action: text('> ') },
  { label: '/链接', detail: 'Markdown 链接', action: { kind: 'text', text: (language) => slashText('[链接文字](https://)', language), caret: () => 1 } },
  { label: '/图片', detail: '本地或网络图片', action: { kind: 'image' } },
  { label: '/提示', detail: '高亮提示块', action: { kind: 'callout' } },
  { label: '/代码块', detail: '围栏代码', action: text('```\n\n```\n', () => 4) },
  { label: '/分割线', detail: '水平线', action: text('\n---\n\n') },
  { label: '/粗体', detail: '加粗', action: between('****') },
  { label: '/斜体', detail: '斜体', action: between('**') },
  { label: '/下划线', detail: '下划线', action: text('<u></u>', () => 3) },
  { label: '/删除线', detail: '删除线', action: between('~~~~') },
  { label: '/高亮', detail: '高亮文本', action: between('====') },
  { label: '/行内公式', detail: 'KaTeX $...$', action: between('$$') },
  { label: '/块公式', detail: 'KaTeX $$...$$', action: text('$$\n\n$$', () => 3) },
  { label: '/表格', detail: '插入 Markdown 表格', action: { kind: 'text', text: () => tableTemplate().text, caret: (inserted) => inserted.lastIndexOf('\n') + 3 } },
];

/** English for the slash texts, keyed by their Chinese source. */
export const SLASH_ENGLISH: Readonly<Record<string, string>> = {
  '/标题1': '/heading1',
  一级标题: 'Heading 1',
  '/标题2': '/heading2',
  二级标题: 'Heading 2',
  '/标题3': '/heading3',
  三级标题: 'Heading 3',
  '/无序列表': '/bullet',
  列表项: 'List item',
  '/有序列表': '/numbered',
  编号列表: 'Numbered list',
  '/任务': '/task',
  待办勾选: 'Task checkbox',
  '/引用': '/quote',
  引用块: 'Block quote',
  '/链接': '/link',
  'Markdown 链接': 'Markdown link',
  '[链接文字](https://)': '[Link text](https://)',
  '/图片': '/image',
  本地或网络图片: 'Local or remote image',
  '/提示': '/callout',
  高亮提示块: 'Highlighted callout',
  '/代码块': '/code',
  围栏代码: 'Fenced code block',
  '/分割线': '/divider',
  水平线: 'Horizontal rule',
  '/粗体': '/bold',
  加粗: 'Bold',
  '/斜体': '/italic',
  斜体: 'Italic',
  '/下划线': '/underline',
  下划线: 'Underline',
  '/删除线': '/strike',
  删除线: 'Strikethrough',
  '/高亮': '/highlight',
  高亮文本: 'Highlighted text',
  '/行内公式': '/math',
  '/块公式': '/blockmath',
  '/表格': '/table',
  '插入 Markdown 表格': 'Insert Markdown table',
};

export type SlashLanguage = 'zh-CN' | 'en';

/** A slash text in a language. */
export function slashText(source: string, language: SlashLanguage): string {
  return language === 'en' ? (SLASH_ENGLISH[source] ?? t(source)) : t(source);
}

/**
 * The entries offered for a query (the text after `/`, lower-cased): those whose label or detail
 * contains it, in table order, except that the image entry comes first.
 */
export function filterSlashEntries(query: string, language: SlashLanguage): SlashEntry[] {
  const wanted = query.toLowerCase();
  const kept = SLASH_ENTRIES.filter(
    (entry) =>
      slashText(entry.label, language).toLowerCase().includes(wanted) || slashText(entry.detail, language).toLowerCase().includes(wanted),
  );
  return [...kept.filter((entry) => entry.action.kind === 'image'), ...kept.filter((entry) => entry.action.kind !== 'image')];
}
