// The live preview's decorations for some ranges of the text (the visible ones): each line of
// the ranges is visited once, in order, by the line rules; the syntax tree adds the rest.
import type { EditorState, Line, Range } from '@codemirror/state';
import type { Decoration, WidgetType } from '@codemirror/view';
import { markerPairsOnLine, type MarkerPair, styleValue, tagPairsOnLine } from '../format/marker-pairs';
import { type AlignmentBlock, alignmentBlocks, alignmentBoundary, lineAlignment } from './alignment-blocks';
import { blockAtLine, type CodeFenceBlock, codeFenceBlocks } from './code-fences';
import { scanEmphasis } from './emphasis-scan';
import { TaskBoxWidget } from './list-widgets';
import { CalloutTracker } from './preview-callouts';
import { decorateCodeLine } from './preview-code';
import { PreviewCollector } from './preview-collector';
import { decorateSyntax, TASK_LINE } from './preview-syntax';

/** An image source on a line, as the image widget needs it. */
export interface ImageSource {
  from: number;
  to: number;
  alt: string;
  url: string;
}

export interface PreviewOptions {
  readOnly: boolean;
  /** The widget standing for an image source; null (or no function) leaves the source as text. */
  imageWidget?: ((image: ImageSource) => WidgetType | null) | undefined;
  /**
   * For the small editors of table cells: no code blocks, tasks, callouts, alignment, headings,
   * lists or quotes, and nothing drawn between characters or on whole lines.
   */
  cellMode?: boolean | undefined;
}

export interface PreviewResult {
  decorations: Range<Decoration>[];
  atomic: Range<Decoration>[];
}

const HR = /^[ \t]*(?:-{3,}|\*{3,}|_{3,})[ \t]*$/;
const TABLE_META = /^<!--\s*tw-table\b[\s\S]*-->$/;
const IMAGE = /!\[([^\]\n]*)\]\((<[^>\n]*>|(?:\\.|[^)\n\\])*)\)/g;
const SAFE_COLOR = /^(?:#[0-9a-fA-F]{3,8}|[a-zA-Z]+|(?:rgb|rgba|hsl|hsla)\([0-9.,%\s]+\))$/;

/** A colour from note text, or null when it is anything but a plain colour value. */
export function safeColor(value: string | null): string | null {
  return value !== null && SAFE_COLOR.test(value.trim()) ? value.trim() : null;
}

/** True for a table metadata comment line. */
export function isTableMetaLine(text: string): boolean {
  return TABLE_META.test(text.trim());
}

/** The lines of the ranges, each once, ascending. */
function linesOf(state: EditorState, ranges: readonly { from: number; to: number }[]): Line[] {
  const lines: Line[] = [];
  let next = 1;
  for (const range of [...ranges].sort((a, b) => a.from - b.from)) {
    const last = state.doc.lineAt(range.to).number;
    for (let number = Math.max(next, state.doc.lineAt(range.from).number); number <= last; number++) {
      lines.push(state.doc.line(number));
    }
    next = Math.max(next, last + 1);
  }
  return lines;
}

function hidePair(out: PreviewCollector, pair: MarkerPair, className: string, style?: string): void {
  out.hide(pair.openFrom, pair.openTo);
  out.hide(pair.closeFrom, pair.closeTo);
  out.mark(pair.openTo, pair.closeFrom, className, style);
}

/** Underline, text colour and highlight written as tags or `==`, outside formulas. */
function decorateInlineHtml(out: PreviewCollector, line: Line, formulas: readonly [number, number][]): void {
  const text = line.text;
  const outside = (pairs: MarkerPair[]) => pairs.filter((pair) => !formulas.some(([from, to]) => pair.openFrom < to && pair.closeTo > from));
  if (text.includes('<')) {
    for (const pair of outside(tagPairsOnLine(text, line.from, 'u'))) {
      hidePair(out, pair, 'cm-lp-underline');
    }
    for (const pair of outside(tagPairsOnLine(text, line.from, 'span'))) {
      const color = safeColor(styleValue(pair.openTag, 'color'));
      if (color) {
        hidePair(out, pair, 'cm-lp-color', `color:${color}`);
      }
    }
    for (const pair of outside(tagPairsOnLine(text, line.from, 'mark'))) {
      const background = safeColor(styleValue(pair.openTag, 'background-color'));
      hidePair(out, pair, 'cm-lp-mark', background ? `background-color:${background}` : undefined);
    }
  }
  if (text.includes('==')) {
    for (const pair of outside(markerPairsOnLine(text, line.from, '=='))) {
      hidePair(out, pair, 'cm-lp-mark');
    }
  }
}

function decorateTask(out: PreviewCollector, line: Line, readOnly: boolean): void {
  const task = TASK_LINE.exec(line.text);
  if (!task) {
    return;
  }
  const checked = task[4] !== ' ';
  const start = line.from + task[1]!.length;
  const boxEnd = line.from + task[0].length;
  const end = Math.min(boxEnd + 1, line.to);
  out.line(line.from, checked ? 'cm-lp-task-item is-checked' : 'cm-lp-task-item');
  out.replace(start, end, new TaskBoxWidget(checked, readOnly));
  if (checked) {
    out.mark(end, line.to, 'cm-lp-task-done-text');
  }
}

function decorateImages(out: PreviewCollector, line: Line, options: PreviewOptions): void {
  if (!options.imageWidget || !line.text.includes('![')) {
    return;
  }
  for (const match of line.text.matchAll(IMAGE)) {
    const from = line.from + match.index;
    const to = from + match[0].length;
    const raw = match[2]!;
    const url = raw.startsWith('<') ? raw.slice(1, -1) : raw.replace(/\\(.)/g, '$1');
    const widget = options.imageWidget({ from, to, alt: match[1]!, url });
    if (widget) {
      out.replace(from, to, widget);
    }
  }
}

function decorateAlignment(out: PreviewCollector, line: Line, blocks: readonly AlignmentBlock[]): void {
  if (alignmentBoundary(line.text) !== null) {
    out.line(line.from, 'cm-lp-align-boundary');
    out.hide(line.from, line.to);
    return;
  }
  const align = lineAlignment(blocks, line.number);
  if (align !== 'left') {
    out.line(line.from, `cm-lp-align-${align}`);
  }
}

/** Builds the live preview of the lines of `ranges`. */
export function buildPreview(state: EditorState, ranges: readonly { from: number; to: number }[], options: PreviewOptions): PreviewResult {
  const out = new PreviewCollector();
  const doc = state.doc;
  const lines = linesOf(state, ranges);
  if (lines.length === 0) {
    return out.finish();
  }
  const cell = options.cellMode === true;
  const codeBlocks = cell ? [] : codeFenceBlocks(state);
  const codeBlockOf = (line: Line): CodeFenceBlock | null => blockAtLine(doc, codeBlocks, line.number);
  const first = lines[0]!;
  const last = lines[lines.length - 1]!;
  const aligned = cell ? [] : alignmentBlocks(state).filter((block) => block.closeLine >= first.number && block.openLine <= last.number);
  const callouts = cell ? null : new CalloutTracker(doc);
  const { taken, formulas } = decorateSyntax(out, state, first.from, last.to, (pos) => codeBlockOf(doc.lineAt(pos)) !== null, cell);
  const head = state.selection.main;
  for (const line of lines) {
    const block = codeBlockOf(line);
    if (block) {
      decorateCodeLine(out, doc, block, line, options.readOnly);
      callouts?.visit(out, line, options.readOnly);
      continue;
    }
    const text = line.text;
    if (isTableMetaLine(text)) {
      out.line(line.from, 'cm-lp-table-meta-line');
      out.hide(line.from, line.to);
      continue;
    }
    if (text === '') {
      out.line(line.from, 'cm-lp-empty-line');
    }
    if (HR.test(text)) {
      const active =
        !options.readOnly && ((head.head >= line.from && head.head <= line.to) || (head.anchor >= line.from && head.anchor <= line.to));
      out.line(line.from, active ? 'cm-lp-hr-line is-active' : 'cm-lp-hr-line');
      out.hide(line.from, line.to);
      callouts?.visit(out, line, options.readOnly);
      continue;
    }
    if (!text.startsWith('|')) {
      const onLine = taken.filter(([from, to]) => from < line.to && to > line.from);
      for (const pair of scanEmphasis(text, line.from, onLine)) {
        hidePair(out, pair, pair.className);
      }
    }
    if (!cell) {
      decorateTask(out, line, options.readOnly);
      callouts?.visit(out, line, options.readOnly);
    }
    decorateInlineHtml(out, line, formulas);
    decorateImages(out, line, options);
    if (!cell) {
      decorateAlignment(out, line, aligned);
    }
  }
  const result = out.finish(head.empty ? head.head : -1);
  return cell
    ? { decorations: result.decorations.filter((range) => range.from < range.to), atomic: result.atomic.filter((range) => range.from < range.to) }
    : result;
}
