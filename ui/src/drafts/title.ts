// The title heading: the first line of a note is `# ` + its name, and the page keeps the two in
// step. These functions read, restore and rewrite that line, and judge a heading as a new name.
import type { Text } from '@codemirror/state';
import { t } from '../i18n';
import { textOf } from './text-object';

const BOM = '\uFEFF';

// One layer of wrapping markup each: opening part, content, closing part. A single `*` or `_`
// counts only when its content does not start with the same mark, so `**x**` is one bold layer.
const MARKUP_LAYERS: readonly RegExp[] = [
  /^(\*\*)([\s\S]*)(\*\*)$/,
  /^(__)([\s\S]*)(__)$/,
  /^(~~)([\s\S]*)(~~)$/,
  /^(`)([\s\S]*)(`)$/,
  /^(<u>)([\s\S]*)(<\/u>)$/i,
  /^(<mark(?:\s[^>]*)?>)([\s\S]*)(<\/mark>)$/i,
  /^(<span(?:\s[^>]*)?>)([\s\S]*)(<\/span>)$/i,
  /^(\*)(?!\*)([\s\S]*)(\*)$/,
  /^(_)(?!_)([\s\S]*)(_)$/,
];

// A first line that the title functions treat as the title heading (`##` is a subheading).
const HEADING_LINE = /^#\s/;

function withoutBom(text: string): string {
  return text.startsWith(BOM) ? text.slice(BOM.length) : text;
}

function normalised(text: string): string {
  return withoutBom(text).replace(/\r\n/g, '\n');
}

function splitFirstLine(text: string): { first: string; rest: string } {
  const end = text.indexOf('\n');
  return end < 0 ? { first: text, rest: '' } : { first: text.slice(0, end), rest: text.slice(end) };
}

function titleOrUntitled(title: string): string {
  const trimmed = title.trim();
  return trimmed === '' ? t('未命名笔记') : trimmed;
}

/** The title the first line's level-1 heading gives, without its wrapping markup; null when none. */
export function headingTitle(text: string): string | null {
  const { first } = splitFirstLine(withoutBom(text));
  const match = /^#\s+([\s\S]*)$/.exec(first);
  if (!match) {
    return null;
  }
  let title = (match[1] ?? '').trim();
  for (;;) {
    const layer = MARKUP_LAYERS.map((pattern) => pattern.exec(title)).find((found) => found !== null);
    if (!layer) {
      break;
    }
    title = (layer[2] ?? '').trim();
  }
  return title === '' ? null : title;
}

/** The text with a title heading: an existing heading is kept, a missing one is added (BOM and CRLF normalised). */
export function ensureHeading(text: string, title: string): string {
  const source = normalised(text);
  const name = titleOrUntitled(title);
  const { first, rest } = splitFirstLine(source);
  if (HEADING_LINE.test(first)) {
    return /^\s*$/.test(rest) ? first + '\n' : source;
  }
  if (/^\s*$/.test(source)) {
    return `# ${name}\n`;
  }
  return `# ${name}\n` + source.replace(/^\n+/, '');
}

// Whether everything from `from` on is white space; reads only up to the first other character.
function onlyBlanksFrom(text: Text, from: number): boolean {
  for (const cursor = text.iterRange(from); !cursor.next().done; ) {
    if (/\S/.test(cursor.value)) {
      return false;
    }
  }
  return true;
}

/**
 * `ensureHeading` on the editor's text object, reading only the first line and the blanks after
 * it when the heading is there: the same object comes back when nothing changes.
 */
export function ensureHeadingText(text: Text, title: string): Text {
  const first = text.line(1);
  if (!first.text.startsWith(BOM) && HEADING_LINE.test(first.text)) {
    if (!onlyBlanksFrom(text, first.to) || text.length === first.to + 1) {
      return text;
    }
    return textOf(first.text + '\n');
  }
  const source = text.toString();
  const result = ensureHeading(source, title);
  return result === source ? text : textOf(result);
}

/** The heading title of the editor's text object; reads its first line only. */
export function headingTitleOf(text: Text): string | null {
  return headingTitle(text.line(1).text);
}

/** The text whose heading names `title`, keeping the heading's outer markup and trailing blanks. */
export function retitle(text: string, title: string): string {
  const source = normalised(text);
  const { first, rest } = splitFirstLine(source);
  if (!HEADING_LINE.test(first)) {
    return ensureHeading(source, title);
  }
  const name = titleOrUntitled(title);
  const old = first.replace(/^#\s+/, '');
  const trailing = /\s*$/.exec(old)?.[0] ?? '';
  const core = old.trim();
  const layer = MARKUP_LAYERS.map((pattern) => pattern.exec(core)).find((found) => found !== null);
  const heading = layer ? (layer[1] ?? '') + name + (layer[3] ?? '') : name;
  return `# ${heading}${trailing}` + rest;
}

const RESERVED_DEVICE = /^(CON|PRN|AUX|NUL|COM[1-9¹²³]|LPT[1-9¹²³]) *(\..*)?$/i;

/** Whether a heading title may become a note name; `windowsRules` adds the Windows file-name rules. */
export function isValidTitle(title: string, windowsRules = false): boolean {
  const name = title.trim();
  if (name === '' || /[/\\:]/.test(name) || name.startsWith('.')) {
    return false;
  }
  if (!windowsRules) {
    return true;
  }
  return !/[<>:"/\\|?*\u0000-\u001F]/.test(name) && !/[. ]$/.test(name) && !RESERVED_DEVICE.test(name);
}
