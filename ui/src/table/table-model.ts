// A pipe table as data: header, column alignments and body rows of cell texts, read from and
// written back to its Markdown source.
import { isEscaped } from '../format';

export type CellAlign = 'left' | 'center' | 'right';

/** A table; every row is as long as the header. */
export interface TableModel {
  header: string[];
  aligns: CellAlign[];
  rows: string[][];
}

const DELIMITER_CELL = /^:?-{3,}:?$/;
const BREAK_TAG = /<br\s*\/?>/gi;

/** The cells of one row line: outer pipes dropped, split at unescaped pipes, one blank trimmed each side. */
export function splitRow(line: string): string[] {
  let text = line.trim();
  if (text.startsWith('|')) {
    text = text.slice(1);
  }
  if (text.endsWith('|') && !isEscaped(text, text.length - 1)) {
    text = text.slice(0, -1);
  }
  const cells: string[] = [];
  let start = 0;
  for (let at = 0; at < text.length; at++) {
    if (text[at] === '|' && !isEscaped(text, at)) {
      cells.push(text.slice(start, at));
      start = at + 1;
    }
  }
  cells.push(text.slice(start));
  return cells.map((cell) => cell.replace(/^ /, '').replace(/ $/, ''));
}

function unescapeCell(cell: string): string {
  return cell.replaceAll('\\|', '|').replace(BREAK_TAG, '\n');
}

/**
 * A cell text as written in a row. A pipe after an odd run of backslashes is already escaped in
 * the text's own Markdown, so it keeps that run (reading it back yields a plain pipe, which shows
 * the same); any other pipe gets one more backslash. Either way no pipe can split the cell.
 */
export function escapeCell(text: string): string {
  return text
    .replace(/\r\n/g, '\n')
    .replace(/(\\*)\|/g, (_match, slashes: string) => (slashes.length % 2 === 1 ? `${slashes}|` : `${slashes}\\|`))
    .replaceAll('\n', '<br>');
}

function fit<T>(cells: T[], length: number, filler: T): T[] {
  return cells.length >= length ? cells.slice(0, length) : [...cells, ...Array<T>(length - cells.length).fill(filler)];
}

function alignOf(delimiter: string): CellAlign {
  const cell = delimiter.replace(/\s+/g, '');
  if (cell.length > 1 && cell.startsWith(':') && cell.endsWith(':')) {
    return 'center';
  }
  return cell.endsWith(':') ? 'right' : 'left';
}

/** Reads a table's source; null when it is not a table (fewer than two lines, or a bad delimiter row). */
export function parseTable(source: string): TableModel | null {
  const lines = source
    .replace(/\r\n/g, '\n')
    .split('\n')
    .map((line) => line.trimEnd())
    .filter((line) => line !== '');
  if (lines.length < 2) {
    return null;
  }
  const header = splitRow(lines[0]!);
  const delimiters = splitRow(lines[1]!);
  if (header.length === 0 || !delimiters.every((cell) => DELIMITER_CELL.test(cell.replace(/\s+/g, '')))) {
    return null;
  }
  return {
    header: header.map(unescapeCell),
    aligns: fit(delimiters.map(alignOf), header.length, 'left'),
    rows: lines.slice(2).map((line) => fit(splitRow(line), header.length, '').map(unescapeCell)),
  };
}

function rowLine(cells: readonly string[]): string {
  return `| ${cells.join(' | ')} |`;
}

const DELIMITERS: Record<CellAlign, string> = { left: '---', center: ':---:', right: '---:' };

/** The table's Markdown lines joined by LF; empty for a table without columns. */
export function writeTable(model: TableModel): string {
  const count = model.header.length;
  if (count === 0) {
    return '';
  }
  const aligns = fit(model.aligns, count, 'left');
  return [
    rowLine(model.header.map(escapeCell)),
    rowLine(aligns.map((align) => DELIMITERS[align])),
    ...model.rows.map((row) => rowLine(fit(row, count, '').map(escapeCell))),
  ].join('\n');
}

/**
 * The cell at an offset of a table's source: its row (the header's for the delimiter row) and
 * column, from the unescaped pipes before the offset on its line (the column may lie past the last).
 */
export function cellAtOffset(source: string, offset: number): [number, number] {
  const before = source.slice(0, offset).replace(/\r\n/g, '\n');
  const lines = before.split('\n');
  const index = lines.length - 1;
  const text = lines[index]!.trimStart();
  let pipes = 0;
  for (let at = 0; at < text.length; at++) {
    if (text[at] === '|' && !isEscaped(text, at)) {
      pipes++;
    }
  }
  const column = Math.max(0, text.startsWith('|') ? pipes - 1 : pipes);
  return [Math.max(0, index - 1), column];
}

/** True when every header and body cell is blank. */
export function isBlankTable(model: TableModel): boolean {
  return [model.header, ...model.rows].every((row) => row.every((cell) => cell.trim() === ''));
}
