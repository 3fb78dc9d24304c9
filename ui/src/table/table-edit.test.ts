import { describe, expect, it } from 'vitest';
import {
  addColumn,
  addRow,
  cellActions,
  coveringCell,
  deleteColumn,
  deleteRow,
  mergeDown,
  mergeRight,
  type TableData,
  unmerge,
} from './table-edit';
import type { TableMeta } from './table-meta';

/** A table of `rows` body rows and `columns` columns whose cells name their position. */
function grid(rows: number, columns: number, meta: TableMeta = {}): TableData {
  const line = (row: number) => Array.from({ length: columns }, (_, column) => `${row}${column}`);
  return {
    model: { header: line(0), aligns: Array(columns).fill('left'), rows: Array.from({ length: rows }, (_, index) => line(index + 1)) },
    meta,
  };
}

describe('adding rows and columns', () => {
  it('adds an empty row below a body row, shifting later rows in the metadata', () => {
    const data = grid(2, 2, { rows: [30, 40, 50], cells: { '1:0': { align: 'right' }, '2:1': { colSpan: 2 } } });
    const next = addRow(data, 1);
    expect(next.model.rows).toEqual([['10', '11'], ['', ''], ['20', '21']]);
    expect(next.meta).toEqual({ rows: [30, 40, null, 50], cells: { '1:0': { align: 'right' }, '3:1': { colSpan: 2 } } });
  });

  it('adds a row below the header and leaves short size lists alone', () => {
    const next = addRow(grid(1, 1, { rows: [30] }), 0);
    expect(next.model.rows).toEqual([[''], ['10']]);
    expect(next.meta).toEqual({ rows: [30] });
  });

  it('adds an empty left-aligned column to the right, shifting later columns', () => {
    const data = grid(1, 3, { cols: [100, 120, 140], cells: { '0:2': { align: 'center' }, '1:0': { rowSpan: 2 } } });
    data.model.aligns = ['right', 'center', 'right'];
    const next = addColumn(data, 0);
    expect(next.model).toEqual({ header: ['00', '', '01', '02'], aligns: ['right', 'left', 'center', 'right'], rows: [['10', '', '11', '12']] });
    expect(next.meta).toEqual({ cols: [100, null, 120, 140], cells: { '0:3': { align: 'center' }, '1:0': { rowSpan: 2 } } });
  });

  it('grows a merged cell over a line inserted inside it', () => {
    const merged = grid(2, 3, { cells: { '1:0': { colSpan: 3 }, '1:1': { hidden: true }, '1:2': { hidden: true } } });
    expect(addColumn(merged, 1).meta.cells).toEqual({ '1:0': { colSpan: 4 }, '1:1': { hidden: true }, '1:2': { hidden: true }, '1:3': { hidden: true } });
    const tall = grid(2, 2, { cells: { '1:1': { rowSpan: 2 }, '2:1': { hidden: true } } });
    expect(addRow(tall, 1).meta.cells).toEqual({ '1:1': { rowSpan: 3 }, '2:1': { hidden: true }, '3:1': { hidden: true } });
  });
});

describe('merging', () => {
  it('merges right, then down over the whole merged width, then unmerges', () => {
    const right = mergeRight(grid(2, 3), 1, 0)!;
    expect(right.meta.cells).toEqual({ '1:0': { colSpan: 2 }, '1:1': { hidden: true } });
    const down = mergeDown(right, 1, 0)!;
    expect(down.meta.cells).toEqual({ '1:0': { colSpan: 2, rowSpan: 2 }, '1:1': { hidden: true }, '2:0': { hidden: true }, '2:1': { hidden: true } });
    expect(unmerge(down, 1, 0)!.meta).toEqual({});
    expect(down.model).toEqual(grid(2, 3).model);
  });

  it('merges the header down into the body', () => {
    expect(mergeDown(grid(1, 1), 0, 0)!.meta.cells).toEqual({ '0:0': { rowSpan: 2 }, '1:0': { hidden: true } });
  });

  it.each([
    ['right at the last column', (data: TableData) => mergeRight(data, 1, 2)],
    ['down at the last row', (data: TableData) => mergeDown(data, 2, 0)],
    ['right into a merged cell', (data: TableData) => mergeRight(mergeDown(data, 1, 1)!, 1, 0)],
    ['down into a hidden cell', (data: TableData) => mergeDown(mergeRight(data, 2, 0)!, 1, 1)],
    ['right over a row of which one cell is taken', (data: TableData) => mergeRight(mergeDown(mergeDown(data, 1, 1)!, 0, 0)!, 0, 0)],
    ['on a hidden cell', (data: TableData) => mergeRight(mergeRight(data, 1, 0)!, 1, 1)],
    ['unmerging a cell without spans', (data: TableData) => unmerge(data, 1, 1)],
    ['unmerging a hidden cell', (data: TableData) => unmerge(mergeRight(data, 1, 0)!, 1, 1)],
  ])('refuses merging %s', (_name, run) => {
    expect(run(grid(2, 3))).toBeNull();
  });

  it('finds the merged cell covering a hidden one, and clamps positions to the table', () => {
    const data = mergeDown(mergeRight(grid(2, 3), 1, 1)!, 1, 1)!;
    expect(coveringCell(data, 2, 2)).toEqual([1, 1]);
    expect(coveringCell(data, 2, 0)).toEqual([2, 0]);
    expect(coveringCell(data, 9, 0)).toEqual([2, 0]);
    expect(coveringCell(data, -1, 9)).toEqual([0, 2]);
  });
});

describe('deleting', () => {
  const merged = () => mergeRight(grid(3, 3, { rows: [20, 30, 40, 50], cols: [60, 70, 80], cells: { '3:2': { align: 'right' } } }), 1, 0)!;

  it('deletes a body row, moving later rows up and unmerging every cell', () => {
    const next = deleteRow(merged(), 2)!;
    expect(next.model.rows).toEqual([['10', '11', '12'], ['30', '31', '32']]);
    expect(next.meta).toEqual({ rows: [20, 30, 50], cols: [60, 70, 80], cells: { '2:2': { align: 'right' } } });
  });

  it('deletes a column, moving later columns left and unmerging every cell', () => {
    const next = deleteColumn(merged(), 1)!;
    expect(next.model.header).toEqual(['00', '02']);
    expect(next.model.rows[2]).toEqual(['30', '32']);
    expect(next.meta).toEqual({ rows: [20, 30, 40, 50], cols: [60, 80], cells: { '3:1': { align: 'right' } } });
  });

  it.each([
    ['the header row', () => deleteRow(grid(2, 2), 0)],
    ['the last body row', () => deleteRow(grid(1, 2), 1)],
    ['the only column', () => deleteColumn(grid(2, 1), 0)],
  ])('refuses deleting %s', (_name, run) => {
    expect(run()).toBeNull();
  });
});

describe('the actions a cell offers', () => {
  it.each([
    ['a body cell in the middle', grid(2, 3), 1, 1, { mergeRight: true, mergeDown: true, unmerge: false, deleteRow: true, deleteColumn: true }],
    ['the last cell', grid(2, 3), 2, 2, { mergeRight: false, mergeDown: false, unmerge: false, deleteRow: true, deleteColumn: true }],
    ['a header cell', grid(2, 3), 0, 0, { mergeRight: true, mergeDown: true, unmerge: false, deleteRow: false, deleteColumn: true }],
    ['the only body row and column', grid(1, 1), 1, 0, { mergeRight: false, mergeDown: false, unmerge: false, deleteRow: false, deleteColumn: false }],
    ['a cell merged up to the edge', mergeRight(grid(2, 2), 1, 0)!, 1, 0, { mergeRight: false, mergeDown: true, unmerge: true, deleteRow: true, deleteColumn: true }],
  ])('offers for %s', (_name, data, row, column, expected) => {
    expect(cellActions(data, row, column)).toEqual(expected);
  });
});
