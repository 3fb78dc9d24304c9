// The formatting state at a selection: which formats the toolbar shows as active.
import type { EditorState } from '@codemirror/state';
import { type Alignment, alignmentBlocks, alignmentBoundary, lineAlignment } from '../editor/alignment-blocks';
import { lineHeading } from './block-lines';
import { enclosingPair, markerPairAround, markerPairsOnLine, pairsAroundRange, styleValue, tagPairsOnLine } from './marker-pairs';
import { insideEmphasis } from './syntax-pairs';
import { formatRange, selectedLines, type Span } from './text-rules';

export interface FormatMarks {
  bold?: boolean;
  italic?: boolean;
  strike?: boolean;
  underline?: boolean;
  /** True, or the highlight colour. */
  highlight?: true | string;
  color?: string;
  align?: Alignment;
  /** Heading level shared by the selected lines, 0 for body text. */
  heading?: number;
}

const SINGLE_STAR = /(?<![*\\])\*(?!\*)[^*\n]+?(?<!\*)\*(?!\*)/;
const SINGLE_UNDERSCORE = /(?<![_\\])_(?!_)[^_\n]+?(?<!_)_(?!_)/;

/** What the selected text itself holds. */
function marksInText(text: string, marks: FormatMarks): void {
  if (/\*\*[^*]+?\*\*/.test(text) || /^__[\s\S]+__$/.test(text)) {
    marks.bold = true;
  }
  if (SINGLE_STAR.test(text) || SINGLE_UNDERSCORE.test(text)) {
    marks.italic = true;
  }
  if (/~~[^~]+?~~/.test(text)) {
    marks.strike = true;
  }
  if (/<u\b[^<>]*>[\s\S]*?<\/u>/i.test(text)) {
    marks.underline = true;
  }
  const markTag = /<mark\b[^<>]*>/i.exec(text)?.[0];
  const background = styleValue(markTag, 'background-color');
  if (background) {
    marks.highlight = background;
  } else if (markTag || /==[^=]+?==/.test(text)) {
    marks.highlight = true;
  }
  const color = /\bstyle\s*=\s*(["'])\s*color\s*:\s*([^;"']+)/i.exec(text)?.[2];
  if (color) {
    marks.color = color.trim();
  }
}

/** Alignment and heading shared by the selected lines. */
function marksOfLines(state: EditorState, selection: Span, marks: FormatMarks): void {
  const { first, last } = selectedLines(state, selection.from, selection.to);
  const blocks = alignmentBlocks(state);
  let align: Alignment | null | undefined;
  let heading: number | null | undefined;
  for (let number = first; number <= last; number++) {
    const line = state.doc.line(number);
    if (alignmentBoundary(line.text) !== null) {
      continue;
    }
    const lineAlign = lineAlignment(blocks, number);
    align = align === undefined || align === lineAlign ? lineAlign : null;
    const lineLevel = lineHeading(state, line);
    if (lineLevel !== null) {
      heading = heading === undefined || heading === lineLevel.level ? lineLevel.level : null;
    }
  }
  if (align) {
    marks.align = align;
  }
  if (typeof heading === 'number') {
    marks.heading = heading;
  }
}

/** Marker pairs and `u` elements on each line of the range. */
function marksOnLines(state: EditorState, range: Span, marks: FormatMarks): void {
  for (let number = state.doc.lineAt(range.from).number; number <= state.doc.lineAt(range.to).number; number++) {
    const line = state.doc.line(number);
    const from = Math.max(range.from, line.from);
    const to = Math.min(range.to, line.to);
    const around = (marker: string) => markerPairAround(line.text, line.from, marker, from, to) !== null;
    if (around('***') || around('___')) {
      marks.bold = marks.italic = true;
    }
    if (around('**') || around('__')) {
      marks.bold = true;
    }
    if (around('*') || around('_')) {
      marks.italic = true;
    }
    if (around('~~')) {
      marks.strike = true;
    }
    const caret = from === to;
    if (
      tagPairsOnLine(line.text, line.from, 'u').some((pair) =>
        caret ? pair.openTo < from && to < pair.closeFrom : pair.openTo <= from && to <= pair.closeFrom,
      )
    ) {
      marks.underline = true;
    }
    if (marks.bold && marks.italic && marks.strike && marks.underline) {
      return;
    }
  }
}

/** The formatting state of a selection (the main selection by default). */
export function formatMarks(state: EditorState, selection: Span = state.selection.main): FormatMarks {
  const marks: FormatMarks = {};
  const range = formatRange(state, selection);
  marksInText(state.sliceDoc(Math.min(selection.from, selection.to), Math.max(selection.from, selection.to)), marks);
  marksOfLines(state, selection, marks);
  if (range.from !== range.to) {
    delete marks.bold;
    delete marks.italic;
    delete marks.strike;
    delete marks.underline;
  }
  if (insideEmphasis(state, 'StrongEmphasis', range.from, range.to)) {
    marks.bold = true;
  }
  if (insideEmphasis(state, 'Emphasis', range.from, range.to)) {
    marks.italic = true;
  }
  const tags = (name: string) => pairsAroundRange(state, range.from, range.to, (text, offset) => tagPairsOnLine(text, offset, name));
  if (enclosingPair(tags('u'), range.from, range.to)) {
    marks.underline = true;
  }
  const span = enclosingPair(
    tags('span').filter((pair) => styleValue(pair.openTag, 'color') !== null),
    range.from,
    range.to,
  );
  if (span) {
    marks.color = styleValue(span.openTag, 'color')!;
  }
  const mark = enclosingPair(tags('mark'), range.from, range.to);
  if (mark) {
    marks.highlight = styleValue(mark.openTag, 'background-color') ?? true;
  } else if (enclosingPair(pairsAroundRange(state, range.from, range.to, (text, offset) => markerPairsOnLine(text, offset, '==')), range.from, range.to)) {
    marks.highlight = true;
  }
  marksOnLines(state, range, marks);
  return marks;
}
