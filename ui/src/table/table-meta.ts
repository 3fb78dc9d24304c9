// What a pipe table cannot say (widths, heights, merged cells, cell alignment), kept as JSON in
// an HTML comment on the line after the table: read, normalised and written here.
import { safeColor } from '../editor/preview-builder';
import { type CellAlign, isBlankTable, type TableModel, writeTable } from './table-model';

/** Per-cell settings; the formatting flags are a legacy form, turned into markup when a table is shown. */
export interface CellMeta {
  colSpan?: number;
  rowSpan?: number;
  hidden?: true;
  align?: CellAlign;
  bold?: true;
  italic?: true;
  underline?: true;
  strike?: true;
  bg?: string;
  color?: string;
}

/** Table metadata; `cells` is keyed by row `:` column, row 0 being the header. */
export interface TableMeta {
  width?: number;
  cols?: (number | null)[];
  rows?: (number | null)[];
  cells?: Record<string, CellMeta>;
}

const COMMENT = /^<!--\s*tw-table\s+([\s\S]*?)\s*-->$/;
const CELL_KEY = /^(\d+):(\d+)$/;
const ALIGNS: readonly string[] = ['left', 'center', 'right'];
const FLAGS = ['bold', 'italic', 'underline', 'strike'] as const;

/** The key of a cell in `cells`. */
export function cellKey(row: number, column: number): string {
  return `${row}:${column}`;
}

/** Row and column of a `cells` key. */
export function parseCellKey(key: string): [number, number] {
  const [, row, column] = CELL_KEY.exec(key)!;
  return [Number(row), Number(column)];
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A positive pixel size, rounded; anything else (or what rounds to 0) is null. */
function size(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) && Math.round(value) >= 1 ? Math.round(value) : null;
}

function sizes(value: unknown): (number | null)[] | undefined {
  if (!Array.isArray(value)) {
    return undefined;
  }
  const list = value.map(size);
  while (list.length > 0 && list[list.length - 1] === null) {
    list.pop();
  }
  return list.length > 0 ? list : undefined;
}

function span(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) && Math.round(value) >= 2 ? Math.round(value) : undefined;
}

function cellMeta(value: unknown): CellMeta | null {
  if (!isObject(value)) {
    return null;
  }
  const cell: CellMeta = {};
  const colSpan = span(value.colSpan);
  const rowSpan = span(value.rowSpan);
  if (colSpan) {
    cell.colSpan = colSpan;
  }
  if (rowSpan) {
    cell.rowSpan = rowSpan;
  }
  if (value.hidden === true) {
    cell.hidden = true;
  }
  if (typeof value.align === 'string' && ALIGNS.includes(value.align)) {
    cell.align = value.align as CellAlign;
  }
  for (const flag of FLAGS) {
    if (value[flag] === true) {
      cell[flag] = true;
    }
  }
  // Colours end up inside tags in the note's text: only plain colour values are taken.
  const bg = typeof value.bg === 'string' ? safeColor(value.bg) : null;
  const color = typeof value.color === 'string' ? safeColor(value.color) : null;
  if (bg) {
    cell.bg = bg;
  }
  if (color) {
    cell.color = color;
  }
  return Object.keys(cell).length > 0 ? cell : null;
}

/** Metadata from any JSON value: invalid fields and entries dropped, sizes rounded, keys in order. */
export function normaliseMeta(raw: unknown): TableMeta {
  const meta: TableMeta = {};
  if (!isObject(raw)) {
    return meta;
  }
  const width = size(raw.width);
  if (width !== null) {
    meta.width = width;
  }
  const cols = sizes(raw.cols);
  if (cols) {
    meta.cols = cols;
  }
  const rows = sizes(raw.rows);
  if (rows) {
    meta.rows = rows;
  }
  if (isObject(raw.cells)) {
    const entries: [number, number, CellMeta][] = [];
    for (const [key, value] of Object.entries(raw.cells)) {
      const cell = CELL_KEY.test(key) ? cellMeta(value) : null;
      if (cell) {
        entries.push([...parseCellKey(key), cell]);
      }
    }
    entries.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    if (entries.length > 0) {
      meta.cells = Object.fromEntries(entries.map(([row, column, cell]) => [cellKey(row, column), cell]));
    }
  }
  return meta;
}

/** The metadata of a comment line, or null when the line is not one or does not decode and parse. */
export function readMetaComment(line: string): TableMeta | null {
  const match = COMMENT.exec(line.trim());
  if (!match) {
    return null;
  }
  let raw: unknown;
  try {
    raw = JSON.parse(decodeURIComponent(match[1]!));
  } catch {
    return null;
  }
  return isObject(raw) ? normaliseMeta(raw) : null;
}

/** The comment line for metadata, or null when there is nothing worth writing. */
export function metaComment(meta: TableMeta): string | null {
  const normal = normaliseMeta(meta);
  if (Object.keys(normal).length === 0) {
    return null;
  }
  return `<!-- tw-table ${encodeURIComponent(JSON.stringify(normal))} -->`;
}

/** The table's full source: its lines and, unless every cell is blank or nothing is set, the comment. */
export function tableSource(model: TableModel, meta: TableMeta): string {
  const table = writeTable(model);
  const comment = isBlankTable(model) ? null : metaComment(meta);
  return comment === null ? table : `${table}\n${comment}`;
}
