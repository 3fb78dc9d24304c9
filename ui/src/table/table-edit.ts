// Structural edits of a table and its metadata: adding rows and columns, merging, unmerging and
// deleting. Rows count the header as row 0. Each edit returns a new table, or null when refused.
import { type CellMeta, cellKey, parseCellKey, type TableMeta } from './table-meta';
import type { TableModel } from './table-model';

export interface TableData {
  model: TableModel;
  meta: TableMeta;
}

/** Which cell actions are offered (not disabled) for a cell. */
export interface CellActions {
  mergeRight: boolean;
  mergeDown: boolean;
  unmerge: boolean;
  deleteRow: boolean;
  deleteColumn: boolean;
}

function rowCount(model: TableModel): number {
  return model.rows.length + 1;
}

/** The metadata entry of a cell (empty when it has none). */
export function cellAt(meta: TableMeta, row: number, column: number): CellMeta {
  return meta.cells?.[cellKey(row, column)] ?? {};
}

function withCells(meta: TableMeta, cells: Record<string, CellMeta>): TableMeta {
  const next: TableMeta = { ...meta };
  const kept = Object.entries(cells).filter(([, cell]) => Object.keys(cell).length > 0);
  if (kept.length > 0) {
    next.cells = Object.fromEntries(kept);
  } else {
    delete next.cells;
  }
  return next;
}

/** `cells` with every key moved by `move` (null drops the entry). */
function movedCells(meta: TableMeta, move: (row: number, column: number) => [number, number] | null): Record<string, CellMeta> {
  const cells: Record<string, CellMeta> = {};
  for (const [key, cell] of Object.entries(meta.cells ?? {})) {
    const to = move(...parseCellKey(key));
    if (to) {
      cells[cellKey(...to)] = { ...cell };
    }
  }
  return cells;
}

function insertSize(list: (number | null)[] | undefined, at: number): (number | null)[] | undefined {
  return list && list.length > at ? [...list.slice(0, at), null, ...list.slice(at)] : list;
}

function removeSize(list: (number | null)[] | undefined, at: number): (number | null)[] | undefined {
  return list ? list.filter((_, index) => index !== at) : list;
}

function setSizes(meta: TableMeta, field: 'cols' | 'rows', list: (number | null)[] | undefined): TableMeta {
  const next: TableMeta = { ...meta };
  if (list && list.length > 0) {
    next[field] = list;
  } else {
    delete next[field];
  }
  return next;
}

function withoutSpans(cells: Record<string, CellMeta>): Record<string, CellMeta> {
  const result: Record<string, CellMeta> = {};
  for (const [key, cell] of Object.entries(cells)) {
    const { colSpan: _colSpan, rowSpan: _rowSpan, hidden: _hidden, ...rest } = cell;
    result[key] = rest;
  }
  return result;
}

/**
 * After a line (row or column) was inserted at `at`, a merged cell that began before it and
 * reached it grows over the new line, whose cells it hides; otherwise the merge would gain a
 * cell of its own in the middle.
 */
function growSpansOver(cells: Record<string, CellMeta>, at: number, axis: 'row' | 'column', across: number): void {
  for (const [key, cell] of Object.entries(cells)) {
    const [row, column] = parseCellKey(key);
    const start = axis === 'row' ? row : column;
    const length = (axis === 'row' ? cell.rowSpan : cell.colSpan) ?? 1;
    if (start < at && start + length > at) {
      if (axis === 'row') {
        cell.rowSpan = length + 1;
      } else {
        cell.colSpan = length + 1;
      }
      const width = (axis === 'row' ? cell.colSpan : cell.rowSpan) ?? 1;
      for (let offset = 0; offset < width; offset++) {
        const other = axis === 'row' ? cellKey(at, column + offset) : cellKey(row + offset, at);
        if (axis === 'row' ? column + offset < across : row + offset < across) {
          cells[other] = { ...cells[other], hidden: true };
        }
      }
    }
  }
}

/** Inserts an empty body row below row `row` (0 = below the header). */
export function addRow({ model, meta }: TableData, row: number): TableData {
  const at = row + 1;
  const rows = [...model.rows];
  rows.splice(at - 1, 0, model.header.map(() => ''));
  const cells = movedCells(meta, (r, c) => [r >= at ? r + 1 : r, c]);
  growSpansOver(cells, at, 'row', model.header.length);
  return { model: { ...model, rows }, meta: withCells(setSizes(meta, 'rows', insertSize(meta.rows, at)), cells) };
}

/** Inserts an empty left-aligned column to the right of column `column`. */
export function addColumn({ model, meta }: TableData, column: number): TableData {
  const at = column + 1;
  const insert = <T>(list: readonly T[], value: T): T[] => [...list.slice(0, at), value, ...list.slice(at)];
  const next: TableModel = {
    header: insert(model.header, ''),
    aligns: insert(model.aligns, 'left'),
    rows: model.rows.map((cells) => insert(cells, '')),
  };
  const cells = movedCells(meta, (r, c) => [r, c >= at ? c + 1 : c]);
  growSpansOver(cells, at, 'column', rowCount(model));
  return { model: next, meta: withCells(setSizes(meta, 'cols', insertSize(meta.cols, at)), cells) };
}

/** True when a cell is neither hidden nor merged. */
function isFree(meta: TableMeta, row: number, column: number): boolean {
  const cell = cellAt(meta, row, column);
  return !cell.hidden && !cell.colSpan && !cell.rowSpan;
}

function merge(data: TableData, row: number, column: number, direction: 'right' | 'down'): TableData | null {
  const cell = cellAt(data.meta, row, column);
  if (cell.hidden) {
    return null;
  }
  const colSpan = cell.colSpan ?? 1;
  const rowSpan = cell.rowSpan ?? 1;
  const taken: [number, number][] = [];
  if (direction === 'right') {
    if (column + colSpan >= data.model.header.length) {
      return null;
    }
    for (let offset = 0; offset < rowSpan; offset++) {
      taken.push([row + offset, column + colSpan]);
    }
  } else {
    if (row + rowSpan >= rowCount(data.model)) {
      return null;
    }
    for (let offset = 0; offset < colSpan; offset++) {
      taken.push([row + rowSpan, column + offset]);
    }
  }
  if (!taken.every(([r, c]) => isFree(data.meta, r, c))) {
    return null;
  }
  const cells = { ...data.meta.cells };
  cells[cellKey(row, column)] = direction === 'right' ? { ...cell, colSpan: colSpan + 1 } : { ...cell, rowSpan: rowSpan + 1 };
  for (const [r, c] of taken) {
    cells[cellKey(r, c)] = { ...cells[cellKey(r, c)], hidden: true };
  }
  return { model: data.model, meta: withCells(data.meta, cells) };
}

/** Merges the cell with the free cells to the right of its merged area. */
export function mergeRight(data: TableData, row: number, column: number): TableData | null {
  return merge(data, row, column, 'right');
}

/** Merges the cell with the free cells below its merged area. */
export function mergeDown(data: TableData, row: number, column: number): TableData | null {
  return merge(data, row, column, 'down');
}

/** Removes a cell's spans and shows every cell they covered. */
export function unmerge(data: TableData, row: number, column: number): TableData | null {
  const cell = cellAt(data.meta, row, column);
  if (cell.hidden || (!cell.colSpan && !cell.rowSpan)) {
    return null;
  }
  const cells = { ...data.meta.cells };
  const { colSpan = 1, rowSpan = 1, ...rest } = cell;
  cells[cellKey(row, column)] = rest;
  for (let r = row; r < row + rowSpan; r++) {
    for (let c = column; c < column + colSpan; c++) {
      const key = cellKey(r, c);
      if ((r !== row || c !== column) && cells[key]) {
        const { hidden: _hidden, ...shown } = cells[key]!;
        cells[key] = shown;
      }
    }
  }
  return { model: data.model, meta: withCells(data.meta, cells) };
}

/** Removes a body row; every cell loses its spans and hidden marks. Refused for the header and the last body row. */
export function deleteRow(data: TableData, row: number): TableData | null {
  if (row < 1 || row > data.model.rows.length || data.model.rows.length <= 1) {
    return null;
  }
  const rows = data.model.rows.filter((_, index) => index !== row - 1);
  const cells = withoutSpans(movedCells(data.meta, (r, c) => (r === row ? null : [r > row ? r - 1 : r, c])));
  return { model: { ...data.model, rows }, meta: withCells(setSizes(data.meta, 'rows', removeSize(data.meta.rows, row)), cells) };
}

/** Removes a column; every cell loses its spans and hidden marks. Refused for the only column. */
export function deleteColumn(data: TableData, column: number): TableData | null {
  const count = data.model.header.length;
  if (count <= 1 || column < 0 || column >= count) {
    return null;
  }
  const without = <T>(list: readonly T[]): T[] => list.filter((_, index) => index !== column);
  const model: TableModel = { header: without(data.model.header), aligns: without(data.model.aligns), rows: data.model.rows.map(without) };
  const cells = withoutSpans(movedCells(data.meta, (r, c) => (c === column ? null : [r, c > column ? c - 1 : c])));
  return { model, meta: withCells(setSizes(data.meta, 'cols', removeSize(data.meta.cols, column)), cells) };
}

/** The shown cell at a position (clamped to the table): the cell itself, or the merged cell covering it. */
export function coveringCell({ model, meta }: TableData, row: number, column: number): [number, number] {
  const r = Math.max(0, Math.min(row, model.rows.length));
  const c = Math.max(0, Math.min(column, model.header.length - 1));
  if (!cellAt(meta, r, c).hidden) {
    return [r, c];
  }
  for (const [key, cell] of Object.entries(meta.cells ?? {})) {
    const [top, left] = parseCellKey(key);
    if (!cell.hidden && top <= r && r < top + (cell.rowSpan ?? 1) && left <= c && c < left + (cell.colSpan ?? 1)) {
      return [top, left];
    }
  }
  return [r, c];
}

/** The actions a cell's menu enables. */
export function cellActions({ model, meta }: TableData, row: number, column: number): CellActions {
  const cell = cellAt(meta, row, column);
  return {
    mergeRight: column + (cell.colSpan ?? 1) < model.header.length,
    mergeDown: row + (cell.rowSpan ?? 1) < rowCount(model),
    unmerge: Boolean(cell.colSpan || cell.rowSpan),
    deleteRow: row > 0 && model.rows.length > 1,
    deleteColumn: model.header.length > 1,
  };
}
