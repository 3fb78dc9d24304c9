// Whether an edit leaves the note's tables as they were, so their decorations can follow it by
// position instead of being looked up again in the whole note's tree. Markdown's block structure
// is local, with few exceptions: a line's own block markers, its turning blank or not, a line
// next to a table, and the blocks that run on until a closing line (fences, raw HTML, comments).
// An edit that touches none of these inside one line keeps every table.
import { syntaxTree } from '@codemirror/language';
import type { Line, Transaction } from '@codemirror/state';
import type { DecorationSet } from '@codemirror/view';
import { mayBeDelimiterRow } from './table-ranges';

/** The leading characters that can make up block markers: indentation, list, quote, heading, fence, HTML, table, rule. */
const BLOCK_PREFIX = /^[\s>*+\-#\d.)=_`~<|[!:]*/;

/** Top-level blocks that end where their lines do, whatever is typed inside them. */
const LOCAL_BLOCKS = new Set(['Paragraph', 'BulletList', 'OrderedList', 'Blockquote', 'ATXHeading1', 'ATXHeading2', 'ATXHeading3', 'ATXHeading4', 'ATXHeading5', 'ATXHeading6']);

function blockPrefix(text: string): string {
  return BLOCK_PREFIX.exec(text)?.[0] ?? '';
}

/** The top-level block holding `line` in the tree before the edit, or null when that part is not parsed. */
function topLevelBlock(tr: Transaction, line: Line): string | null {
  const tree = syntaxTree(tr.startState);
  if (tree.length < line.to) {
    return null;
  }
  let node = tree.resolve(line.from + blockPrefix(line.text).length, 1);
  while (node.parent && node.parent.name !== 'Document') {
    node = node.parent;
  }
  return node.parent ? node.name : null;
}

/**
 * Whether the edit of `tr` changes no table of `tables` (the table decorations before it) and
 * makes no new one: each change stays inside one non-blank line, after its block markers, away
 * from tables and possible delimiter rows, in a block that ends with its own lines.
 */
export function editKeepsTables(tr: Transaction, tables: DecorationSet): boolean {
  const before = tr.startState.doc;
  const after = tr.newDoc;
  let keeps = true;
  tr.changes.iterChangedRanges((fromA, toA, fromB, toB) => {
    if (!keeps) {
      return;
    }
    const oldLine = before.lineAt(fromA);
    const newLine = after.lineAt(fromB);
    const prefix = blockPrefix(oldLine.text);
    const nextLine = newLine.number < after.lines ? after.line(newLine.number + 1).text : '';
    const near = { from: before.line(Math.max(1, oldLine.number - 1)).from, to: before.line(Math.min(before.lines, oldLine.number + 1)).to };
    let nearTable = false;
    tables.between(near.from, near.to, () => {
      nearTable = true;
      return false;
    });
    keeps =
      toA <= oldLine.to &&
      toB <= newLine.to &&
      oldLine.text.trim() !== '' &&
      newLine.text.trim() !== '' &&
      fromA - oldLine.from >= prefix.length &&
      blockPrefix(newLine.text) === prefix &&
      !mayBeDelimiterRow(oldLine.text) &&
      !mayBeDelimiterRow(newLine.text) &&
      !mayBeDelimiterRow(nextLine) &&
      !nearTable &&
      LOCAL_BLOCKS.has(topLevelBlock(tr, oldLine) ?? '');
  });
  return keeps;
}
