import { describe, expect, it } from 'vitest';
import { convertLegacyFlags } from './legacy-flags';
import { metaComment, normaliseMeta, readMetaComment, type TableMeta, tableSource } from './table-meta';
import type { TableModel } from './table-model';

const comment = (meta: unknown) => `<!-- tw-table ${encodeURIComponent(JSON.stringify(meta))} -->`;
const model: TableModel = { header: ['a', 'b'], aligns: ['left', 'left'], rows: [['1', '2']] };

describe('table metadata', () => {
  it.each([
    ['sizes rounded, bad ones null, trailing nulls dropped', { width: 300.4, cols: [100.6, -1, 'x', null, 0, 0.2], rows: [null, 30] }, { width: 300, cols: [101], rows: [null, 30] }],
    ['empty size lists and bad widths omitted', { width: 0, cols: [null, -4], rows: [] }, {}],
    ['a width that is not a number', { width: '300' }, {}],
    [
      'cell entries with something to keep, fields checked, keys in order',
      {
        cells: {
          '2:0': { align: 'middle', note: 1 },
          '1:1': { rowSpan: 2, hidden: false, colSpan: 1 },
          '0:1': { colSpan: 2.2, align: 'right' },
          'x:1': { hidden: true },
          '1:2': { hidden: true },
        },
      },
      { cells: { '0:1': { colSpan: 2, align: 'right' }, '1:1': { rowSpan: 2 }, '1:2': { hidden: true } } },
    ],
    ['legacy flags kept, false ones and unsafe colours dropped', { cells: { '0:0': { bold: true, italic: false, bg: 'red" onclick="x', color: '#f00' } } }, { cells: { '0:0': { bold: true, color: '#f00' } } }],
    ['anything but an object', [1, 2], {}],
  ])('normalises %s', (_name, raw, expected) => {
    expect(normaliseMeta(raw)).toEqual(expected);
  });

  it('reads a comment and writes it back the same way', () => {
    const meta: TableMeta = { width: 480, cols: [null, 200], cells: { '1:0': { colSpan: 2 }, '1:1': { hidden: true } } };
    const line = metaComment(meta)!;
    expect(line).toBe(comment(meta));
    expect(readMetaComment(`   ${line}  `)).toEqual(meta);
    expect(readMetaComment('<!--tw-table   %7B%7D-->')).toEqual({});
  });

  it.each([
    ['not a comment', 'text'],
    ['another comment', '<!-- note %7B%7D -->'],
    ['bad percent encoding', '<!-- tw-table %E0%A4%A -->'],
    ['bad JSON', `<!-- tw-table ${encodeURIComponent('{"width":')} -->`],
    ['JSON that is not an object', `<!-- tw-table ${encodeURIComponent('[1]')} -->`],
    ['no payload', '<!-- tw-table -->'],
  ])('ignores a comment line with %s', (_name, line) => {
    expect(readMetaComment(line)).toBeNull();
  });

  it('writes the comment only when there is something to keep', () => {
    expect(metaComment({})).toBeNull();
    expect(metaComment({ cols: [null], cells: { '0:0': {} } })).toBeNull();
    expect(tableSource(model, { rows: [40] })).toBe(`| a | b |\n| --- | --- |\n| 1 | 2 |\n${comment({ rows: [40] })}`);
  });

  it('drops all metadata of a table whose cells are all blank', () => {
    const blank: TableModel = { header: ['', ''], aligns: ['left', 'left'], rows: [['', ' ']] };
    expect(tableSource(blank, { width: 300, cols: [150, 150] })).toBe('|  |  |\n| --- | --- |\n|  |   |');
  });
});

describe('legacy formatting flags', () => {
  it('wraps in order bold, italic, underline, background, colour, and removes the flags', () => {
    const meta: TableMeta = {
      width: 300,
      cells: {
        '0:0': { bold: true, italic: true, underline: true, strike: true, bg: '#ffe1a6', color: '#d92d20', align: 'center' },
        '1:1': { strike: true },
      },
    };
    const result = convertLegacyFlags(model, meta);
    expect(result.model.header[0]).toBe('<span style="color:#d92d20"><mark style="background-color:#ffe1a6"><u>***a***</u></mark></span>');
    expect(result.model.rows[0]![1]).toBe('~~2~~');
    expect(result.meta).toEqual({ width: 300, cells: { '0:0': { align: 'center' } } });
  });

  it('keeps blanks outside the markers and leaves blank cells alone', () => {
    const blank: TableModel = { header: [' a ', ''], aligns: ['left', 'left'], rows: [] };
    const result = convertLegacyFlags(blank, { cells: { '0:0': { bold: true }, '0:1': { bold: true } } });
    expect(result.model.header).toEqual([' **a** ', '']);
    expect(result.meta).toEqual({});
  });

  it('leaves a table without flags as it is', () => {
    const meta: TableMeta = { cells: { '0:0': { colSpan: 2 } } };
    expect(convertLegacyFlags(model, meta)).toEqual({ model, meta });
  });
});
