// The static Markdown renderer: the note's lines are consumed from the top and the first block
// rule that matches a line decides what it and the lines it takes become. Used for PDF export.
import { alignmentBoundary } from '../editor/alignment-blocks';
import { parseCalloutMarker } from '../editor/callout-marker';
import { isTableMetaLine } from '../editor/preview-builder';
import { t } from '../i18n';
import { parseTable, readMetaComment, type TableMeta } from '../table';
import { highlightedCode } from './code-highlight';
import { formulaHtml } from './formula';
import { element, escapeHtml, startTag } from './html';
import { type InlineContext, renderInline } from './inline-render';
import { tableHtml } from './table-render';

/** What the renderer reads. */
export interface RenderInput extends InlineContext {
  source: string;
  /** Shown under a level-1 heading on the first line. */
  titleMeta?: { timeLabel: string } | null | undefined;
  /** Keeps blank lines, list markers and the blanks after them as typed (the PDF export's choice). */
  preserveLineSpacing: boolean;
}

interface Line {
  text: string;
  /** Character offset of the line's start in the source. */
  offset: number;
}

interface Scope {
  lines: readonly Line[];
  /** One past the last line of this scope (alignment blocks render their inner lines as a scope). */
  end: number;
  input: RenderInput;
  /** Only the whole note's first line can carry the title meta. */
  topLevel: boolean;
}

const RULE = /^(?:-{3,}|\*{3,}|_{3,})$/;
const DELIMITER_ROW = /^\|?[ \t]*:?-{3}.*\|/;
const DELIMITER_ONLY = /^\|?[ \t]*[:-]*-{3,}[:-]*[ \t]*(?:\|[ \t]*[:-]*-{3,}[:-]*[ \t]*)*\|?$/;
const FENCE = /^(`{3,}|~{3,})[ \t]*([A-Za-z0-9_#+.-]*)$/;
const HEADING = /^(#{1,6})\s+(\S.*)$/;
const BULLET = /^[-*+][ \t]/;
const ORDERED = /^(\d+[.)])[ \t]/;
const MARKER_AND_BLANK = /^(?:[-*+]|\d+[.)])[ \t]/;
const MARKER_AND_BLANKS = /^(?:[-*+]|\d+[.)])[ \t]+/;
const TASK = /^\[([ xX])\]([ \t]+)/;
const QUOTE = /^[ \t]*>[ \t]?/;
const CALLOUT_HEAD = /^\[!\w+((?::[^\]\n]*)?)\](.*)$/;
const ONE_LINE_FORMULA = /^\$\$(.*\S.*)\$\$$/;
const BLANK_LINE = element('div', { class: 'tw-md-blank-line', 'aria-hidden': 'true' });
// The callout title that is not shown, as the editor writes it by default.
const DEFAULT_CALLOUT_TITLE = '提示';

function isBlank(text: string): boolean {
  return text.trim() === '';
}

function isTableStart(scope: Scope, index: number): boolean {
  const next = index + 1 < scope.end ? scope.lines[index + 1]!.text.trim() : null;
  return scope.lines[index]!.text.includes('|') && next !== null && (DELIMITER_ROW.test(next) || DELIMITER_ONLY.test(next));
}

function listKind(text: string): 'bullet' | 'ordered' | null {
  return BULLET.test(text) ? 'bullet' : ORDERED.test(text) ? 'ordered' : null;
}

/** Whether a line starts a construct other than a paragraph (and so ends a paragraph run). */
function startsConstruct(scope: Scope, index: number): boolean {
  const text = scope.lines[index]!.text;
  const trimmed = text.trim();
  return (
    alignmentBoundary(text) !== null ||
    HEADING.test(text) ||
    listKind(text) !== null ||
    QUOTE.test(text) ||
    FENCE.test(trimmed) ||
    trimmed.startsWith('$$') ||
    RULE.test(trimmed) ||
    isTableMetaLine(text) ||
    isTableStart(scope, index)
  );
}

/** Renders lines `from`..`scope.end` of a scope; each rule returns the index of the next line to read. */
function renderLines(scope: Scope, from: number): string {
  let html = '';
  let index = from;
  while (index < scope.end) {
    const [output, next] = renderBlock(scope, index);
    html += output;
    index = next;
  }
  return html;
}

function renderBlock(scope: Scope, index: number): [string, number] {
  const { lines, input } = scope;
  const line = lines[index]!;
  const trimmed = line.text.trim();
  if (trimmed === '') {
    const keep = input.preserveLineSpacing && index !== scope.end - 1;
    return [keep ? BLANK_LINE : '', index + 1];
  }
  if (isTableMetaLine(line.text)) {
    return ['', index + 1];
  }
  if (RULE.test(trimmed)) {
    return [startTag('hr', { class: 'tw-md-hr' }), index + 1];
  }
  return (
    alignmentBlock(scope, index) ??
    table(scope, index) ??
    codeBlock(scope, index) ??
    displayFormula(scope, index) ??
    heading(scope, index) ??
    list(scope, index) ??
    quote(scope, index) ??
    paragraphs(scope, index)
  );
}

function alignmentBlock(scope: Scope, index: number): [string, number] | null {
  const align = alignmentBoundary(scope.lines[index]!.text);
  if (align === null || align === 'close') {
    return null;
  }
  // The closing line is the one that brings the nesting back to this block's level.
  let depth = 1;
  let close = index + 1;
  for (; close < scope.end; close++) {
    const kind = alignmentBoundary(scope.lines[close]!.text);
    depth += kind === 'close' ? -1 : kind === null ? 0 : 1;
    if (depth === 0) {
      break;
    }
  }
  if (depth !== 0) {
    return null;
  }
  const inner: Scope = { ...scope, end: close, topLevel: false };
  const blank = scope.lines.slice(index + 1, close).every((line) => isBlank(line.text));
  const content = blank ? startTag('br', {}) : renderLines(inner, index + 1);
  return [element('div', { class: `tw-md-align is-${align}`, style: `text-align:${align}` }, content), close + 1];
}

function table(scope: Scope, index: number): [string, number] | null {
  if (!isTableStart(scope, index)) {
    return null;
  }
  let end = index + 2;
  while (end < scope.end && scope.lines[end]!.text.includes('|')) {
    end++;
  }
  const source = scope.lines
    .slice(index, end)
    .map((line) => line.text)
    .join('\n');
  let meta: TableMeta | null = null;
  let next = end;
  if (end < scope.end && isTableMetaLine(scope.lines[end]!.text)) {
    meta = readMetaComment(scope.lines[end]!.text);
    next = end + 1;
  }
  const model = parseTable(source);
  const html = model ? tableHtml(model, meta, scope.input) : element('pre', { class: 'tw-md-codeblock' }, escapeHtml(source));
  return [html, next];
}

function codeBlock(scope: Scope, index: number): [string, number] | null {
  const open = FENCE.exec(scope.lines[index]!.text.trim());
  if (!open) {
    return null;
  }
  const fence = open[1]!;
  const language = open[2]!;
  const closing = new RegExp(`^${fence[0] === '`' ? '`' : '~'}{${fence.length},}$`);
  let close = index + 1;
  while (close < scope.end && !closing.test(scope.lines[close]!.text.trim())) {
    close++;
  }
  const code = scope.lines
    .slice(index + 1, close)
    .map((line) => line.text)
    .join('\n');
  const inner = (language ? highlightedCode(code, language) : null) ?? escapeHtml(code);
  const html = element('pre', { class: 'tw-md-codeblock', 'data-lang': language || null }, element('code', {}, inner));
  return [html, close + 1];
}

function displayFormula(scope: Scope, index: number): [string, number] | null {
  const trimmed = scope.lines[index]!.text.trim();
  if (trimmed === '$$') {
    let close = index + 1;
    while (close < scope.end && scope.lines[close]!.text.trim() !== '$$') {
      close++;
    }
    if (close === scope.end) {
      return null;
    }
    const formula = scope.lines
      .slice(index + 1, close)
      .map((line) => line.text)
      .join('\n');
    return [element('div', { class: 'tw-md-math-block-wrap' }, formulaHtml(formula, true)), close + 1];
  }
  const oneLine = trimmed.length > 4 ? ONE_LINE_FORMULA.exec(trimmed) : null;
  return oneLine ? [element('div', { class: 'tw-md-math-block-wrap' }, formulaHtml(oneLine[1]!, true)), index + 1] : null;
}

function heading(scope: Scope, index: number): [string, number] | null {
  const line = scope.lines[index]!;
  const match = HEADING.exec(line.text);
  if (!match) {
    return null;
  }
  const level = match[1]!.length;
  const tag = `h${Math.min(level + 1, 5)}`;
  let html = element(tag, { class: `tw-md-heading h${level}`, 'data-outline-offset': line.offset }, renderInline(match[2]!, scope.input));
  const titleMeta = scope.input.titleMeta;
  if (titleMeta && scope.topLevel && index === 0 && level === 1) {
    html += element('div', { class: 'tw-md-title-meta' }, element('span', { class: 'tw-md-title-meta__time' }, escapeHtml(titleMeta.timeLabel)));
  }
  return [html, index + 1];
}

function list(scope: Scope, index: number): [string, number] | null {
  const kind = listKind(scope.lines[index]!.text);
  if (kind === null) {
    return null;
  }
  const preserve = scope.input.preserveLineSpacing;
  let end = index;
  let items = '';
  let markerWidth = 0;
  for (; end < scope.end && listKind(scope.lines[end]!.text) === kind; end++) {
    const text = scope.lines[end]!.text;
    const marker = kind === 'ordered' && preserve ? ORDERED.exec(text)![1]! : null;
    markerWidth = Math.max(markerWidth, marker?.length ?? 0);
    items += listItem(text.replace(preserve ? MARKER_AND_BLANK : MARKER_AND_BLANKS, ''), marker, scope);
  }
  const ordered = kind === 'ordered';
  const attributes = {
    class: `tw-md-list ${ordered ? 'is-ordered' : 'is-bullet'}`,
    style: markerWidth > 0 ? `--tw-pdf-marker-width:${markerWidth}ch` : null,
  };
  return [element(ordered ? 'ol' : 'ul', attributes, items), end];
}

function listItem(text: string, marker: string | null, scope: Scope): string {
  const task = TASK.exec(text);
  // Like the marker, the box takes one blank with it when spacing is kept, else all of them.
  const body = task ? text.slice(scope.input.preserveLineSpacing ? 4 : task[0].length) : text;
  const content = element('span', { class: 'tw-md-list-content' }, renderInline(body, scope.input));
  if (!task) {
    return element('li', { 'data-pdf-marker': marker }, content);
  }
  const checked = task[1] !== ' ';
  return element('li', { class: checked ? 'tw-md-task is-checked' : 'tw-md-task', 'data-pdf-marker': marker }, element('span', { class: 'tw-md-taskbox' }) + content);
}

function quote(scope: Scope, index: number): [string, number] | null {
  let end = index;
  while (end < scope.end && QUOTE.test(scope.lines[end]!.text)) {
    end++;
  }
  if (end === index) {
    return null;
  }
  const texts = scope.lines.slice(index, end).map((line) => line.text.replace(QUOTE, ''));
  const lineDivs = (lines: readonly string[]) => lines.map((text) => element('div', {}, renderInline(text, scope.input))).join('');
  const head = CALLOUT_HEAD.exec(texts[0]!.trim());
  if (!head) {
    return [element('blockquote', { class: 'tw-md-quote' }, element('div', { class: 'tw-md-quote__body' }, lineDivs(texts))), end];
  }
  // The parameters are read exactly as the editor reads a callout marker.
  const marker = parseCalloutMarker(`>[!note${head[1]}]${head[2]}`)!;
  const title = marker.text.trim();
  const lines = title === '' || title === DEFAULT_CALLOUT_TITLE ? texts.slice(1) : [marker.text, ...texts.slice(1)];
  const icon = element('span', { class: 'tw-md-callout__icon', 'data-icon': marker.icon, 'aria-hidden': 'true' });
  const body = element('div', { class: 'tw-md-callout__body' }, lineDivs(lines));
  return [element('aside', { class: 'tw-md-callout is-note', style: `--tw-callout-bg:${marker.color}` }, icon + body), end];
}

function paragraphs(scope: Scope, index: number): [string, number] {
  let html = '';
  let end = index;
  do {
    html += element('p', { class: 'tw-md-p' }, renderInline(scope.lines[end]!.text, scope.input));
    end++;
  } while (end < scope.end && !isBlank(scope.lines[end]!.text) && !startsConstruct(scope, end));
  return [html, end];
}

/** The note as HTML: `tw-md` around the blocks, or `tw-muted` "暂无内容" when nothing renders. */
export function renderMarkdown(input: RenderInput): string {
  const source = input.source.replace(/\r\n/g, '\n');
  const lines: Line[] = [];
  let offset = 0;
  for (const text of source.split('\n')) {
    lines.push({ text, offset });
    offset += text.length + 1;
  }
  const html = renderLines({ lines, end: lines.length, input, topLevel: true }, 0);
  return html.replaceAll(BLANK_LINE, '') === '' ? element('p', { class: 'tw-muted' }, escapeHtml(t('暂无内容'))) : element('div', { class: 'tw-md' }, html);
}
