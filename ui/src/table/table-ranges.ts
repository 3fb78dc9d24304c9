// Where the note's tables are: the grammar's top-level `Table` nodes, each with the metadata
// comment on the line after it. Tables are found from an incremental index of the lines that may
// be delimiter rows, so a keystroke does not walk the whole note's tree.
import { syntaxTree } from '@codemirror/language';
import type { EditorState, Text } from '@codemirror/state';
import { indexedLineNumbers, lineIndexField } from '../editor/line-index';
import { readMetaComment, type TableMeta } from './table-meta';

/** One table of the note and the range its widget stands for. */
export interface TableRange {
  /** Start of the table's first line. */
  from: number;
  /** End of the range: the comment line's end when there is a valid one, else the table's. */
  to: number;
  /** The table's lines. */
  source: string;
  /** The comment's metadata, or null without a valid comment. */
  meta: TableMeta | null;
}

/** A line the grammar may read as a delimiter row (it checks the rest). */
export function mayBeDelimiterRow(text: string): boolean {
  return text.includes('|') && text.includes('-') && /^[\s|:-]+$/.test(text);
}

/** The index of possible delimiter rows, for the extension to install. */
export const delimiterRowIndex = lineIndexField(mayBeDelimiterRow);

function delimiterRows(state: EditorState): readonly number[] {
  const index = state.field(delimiterRowIndex, false);
  if (index) {
    return indexedLineNumbers(state.doc, index);
  }
  const rows: number[] = [];
  for (let number = 1; number <= state.doc.lines; number++) {
    if (mayBeDelimiterRow(state.doc.line(number).text)) {
      rows.push(number);
    }
  }
  return rows;
}

/**
 * The range of a table node. Rows end at the first line without a pipe: the grammar would take
 * any following line of text as a row, so the line typed just below a table would vanish into it.
 */
function rangeOf(doc: Text, nodeFrom: number, nodeTo: number): TableRange {
  const first = doc.lineAt(nodeFrom);
  let last = first.number + 1;
  const end = doc.lineAt(nodeTo).number;
  while (last < end && doc.line(last + 1).text.includes('|')) {
    last++;
  }
  const lastLine = doc.line(last);
  const next = last < doc.lines ? doc.line(last + 1) : null;
  const meta = next ? readMetaComment(next.text) : null;
  return { from: first.from, to: meta && next ? next.to : lastLine.to, source: doc.sliceString(first.from, lastLine.to), meta };
}

/** Every top-level table of the parsed part of the text, in order. */
export function tableRanges(state: EditorState): TableRange[] {
  const tree = syntaxTree(state);
  const doc = state.doc;
  const ranges: TableRange[] = [];
  let covered = -1;
  for (const number of delimiterRows(state)) {
    const header = number > 1 ? doc.line(number - 1) : null;
    if (!header || header.from <= covered) {
      continue;
    }
    // The table node starts on the header line, after its indentation.
    const start = header.from + (/^\s*/.exec(header.text)?.[0].length ?? 0);
    for (let node: ReturnType<typeof tree.resolve> | null = tree.resolve(start, 1); node; node = node.parent) {
      if (node.name === 'Table') {
        if (node.from === start && node.parent?.name === 'Document') {
          const range = rangeOf(doc, node.from, node.to);
          ranges.push(range);
          covered = range.to;
        }
        break;
      }
    }
  }
  return ranges;
}
