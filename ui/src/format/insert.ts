// The insert command: links, images, code, tables, rules, quotes, formulas and callouts.
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';
import { t } from '../i18n';
import { blockPrefixLength, selectedLines } from './text-rules';

export type InsertKind = 'link' | 'image' | 'image-local' | 'image-url' | 'callout' | 'code' | 'table' | 'hr' | 'quote' | 'math';

export const DEFAULT_CALLOUT_COLOR = '#fff6d6';
const CALLOUT_COLOR = /^#[0-9a-fA-F]{3,8}$/;

/** A callout colour as written: `#` + 3 to 8 hex digits, else the default. */
export function calloutColor(color: string | null | undefined): string {
  return color && CALLOUT_COLOR.test(color) ? color : DEFAULT_CALLOUT_COLOR;
}

/** The three-line table template; the caret goes in its first body cell. */
export function tableTemplate(): { text: string; caret: number } {
  const text = t('| 列1 | 列2 |\n| --- | --- |\n|  |  |');
  return { text, caret: text.lastIndexOf('\n') + 3 };
}

/** Replaces the main selection by `text`, with the caret (or selection) at offsets into it. */
function replaceMain(state: EditorState, text: string, anchor: number, head = anchor): TransactionSpec {
  const { from, to } = state.selection.main;
  return {
    changes: { from, to, insert: text },
    selection: EditorSelection.range(from + anchor, from + head),
    scrollIntoView: true,
  };
}

export function insertConstruct(state: EditorState, kind: InsertKind, color?: string): TransactionSpec {
  const main = state.selection.main;
  const selected = state.sliceDoc(main.from, main.to);
  switch (kind) {
    case 'link': {
      const text = `[${selected || t('链接文字')}](https://)`;
      return replaceMain(state, text, text.length - 'https://)'.length);
    }
    case 'image':
    case 'image-local':
    case 'image-url': {
      const text = `![${selected || t('图片')}]()`;
      return replaceMain(state, text, text.length - 1);
    }
    case 'code':
      return selected ? replaceMain(state, '```\n' + selected + '\n```\n', selected.length + 9) : replaceMain(state, '```\n\n```\n', 4);
    case 'table': {
      const { text, caret } = tableTemplate();
      return replaceMain(state, text, caret);
    }
    case 'hr':
      return replaceMain(state, '\n---\n\n', 6);
    case 'quote': {
      const text = selected ? selected.split('\n').map((line) => '> ' + line).join('\n') : '> ';
      return replaceMain(state, text, text.length);
    }
    case 'math':
      return selected ? replaceMain(state, `$${selected}$`, selected.length + 2) : replaceMain(state, '$$', 1);
    case 'callout':
      return insertCallout(state, color);
  }
}

/** Turns the selected lines (without their block prefixes) into a callout and selects its first text. */
export function insertCallout(state: EditorState, color?: string): TransactionSpec {
  const main = state.selection.main;
  const { first, last } = selectedLines(state, main.from, main.to);
  const lines: string[] = [];
  for (let number = first; number <= last; number++) {
    const text = state.doc.line(number).text.replace(/^([ \t]*)\\>(?=[ \t]*\[!)/, '$1>');
    lines.push(text.slice(blockPrefixLength(text)));
  }
  if (lines.every((line) => line.trim() === '')) {
    lines.splice(0, lines.length, t('在这里输入内容'));
  }
  const marker = `> [!note:${calloutColor(color)}:lightbulb] `;
  const text = marker + lines.map((line, i) => (i === 0 ? line : '> ' + line)).join('\n');
  const from = state.doc.line(first).from;
  const start = from + marker.length;
  return {
    changes: { from, to: state.doc.line(last).to, insert: text },
    selection: EditorSelection.range(start, start + lines[0]!.length),
    scrollIntoView: true,
  };
}
