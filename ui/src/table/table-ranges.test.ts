import { ensureSyntaxTree } from '@codemirror/language';
import { describe, expect, it } from 'vitest';
import { stateOf } from '../format/test-state';
import { delimiterRowIndex, tableRanges } from './table-ranges';

const TABLE = '| a | b |\n| --- | --- |\n| 1 | 2 |';
const COMMENT = `<!-- tw-table ${encodeURIComponent('{"width":300}')} -->`;

/** The text of each table range of a note. */
function ranges(text: string): { text: string; meta: unknown }[] {
  const state = stateOf(text);
  return tableRanges(state).map((range) => ({ text: state.sliceDoc(range.from, range.to), meta: range.meta }));
}

describe('finding tables', () => {
  it.each([
    ['a table after a paragraph', `para\n${TABLE}\n\nafter`, [{ text: TABLE, meta: null }]],
    ['a table with its comment', `${TABLE}\n${COMMENT}\nnext`, [{ text: `${TABLE}\n${COMMENT}`, meta: { width: 300 } }]],
    ['a comment that does not parse, left outside', `${TABLE}\n<!-- tw-table %7B -->`, [{ text: TABLE, meta: null }]],
    ['a comment after a blank line, left outside', `${TABLE}\n\n${COMMENT}`, [{ text: TABLE, meta: null }]],
    ['text typed right below, left outside', `${TABLE}\nnew line`, [{ text: TABLE, meta: null }]],
    ['a delimiter row the grammar takes and the table reader does not', '| a |\n|-|\n| 1 |', [{ text: '| a |\n|-|\n| 1 |', meta: null }]],
    ['two tables', `${TABLE}\n\n${TABLE}\n${COMMENT}`, [{ text: TABLE, meta: null }, { text: `${TABLE}\n${COMMENT}`, meta: { width: 300 } }]],
    ['a table inside a quote, left to the text', `> ${TABLE.replaceAll('\n', '\n> ')}`, []],
    ['a table in a code block, left to the text', `\`\`\`\n${TABLE}\n\`\`\``, []],
  ])('finds %s', (_name, text, expected) => {
    expect(ranges(text)).toEqual(expected);
  });

  it('finds the same tables through the incremental index of delimiter rows, after edits', () => {
    let state = stateOf(`intro\n\n${TABLE}\n\nmiddle\n\n${TABLE}\n${COMMENT}\n`, [delimiterRowIndex]);
    const edits: ((text: string) => { from: number; to?: number; insert: string })[] = [
      () => ({ from: 0, insert: '| x | y |\n| --- | --- |\n\n' }),
      (text) => ({ from: text.indexOf('middle'), to: text.indexOf('middle') + 'middle'.length, insert: '| m |\n| --- |' }),
      (text) => ({ from: text.indexOf('| x |'), to: text.indexOf('| x |') + 1, insert: '' }),
    ];
    const counts: number[] = [];
    for (const edit of edits) {
      state = state.update({ changes: edit(state.doc.toString()) }).state;
      ensureSyntaxTree(state, state.doc.length, 5000);
      state = state.update({}).state;
      expect(tableRanges(state)).toEqual(tableRanges(stateOf(state.doc.toString())));
      counts.push(tableRanges(state).length);
    }
    expect(counts).toEqual([3, 4, 4]);
  });
});
