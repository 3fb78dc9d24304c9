import { describe, expect, it } from 'vitest';
import { type CellAlign, cellAtOffset, escapeCell, isBlankTable, parseTable, splitRow, type TableModel, writeTable } from './table-model';

const table = (header: string[], rows: string[][], aligns: CellAlign[] = header.map(() => 'left')): TableModel => ({ header, aligns, rows });

describe('reading a table', () => {
  it.each([
    ['a plain table', '| a | b |\n| --- | --- |\n| 1 | 2 |', table(['a', 'b'], [['1', '2']])],
    ['no outer pipes', 'a | b\n--- | ---\n1 | 2', table(['a', 'b'], [['1', '2']])],
    ['CRLF line ends and blank lines', '| a | b |\r\n| --- | --- |\r\n\r\n| 1 | 2 |\r\n', table(['a', 'b'], [['1', '2']])],
    ['an escaped pipe', '| a \\| b | c |\n| --- | --- |', table(['a | b', 'c'], [])],
    ['a pipe after an escaped backslash splits', '| a\\\\| b |\n| --- | --- |', table(['a\\\\', 'b'], [])],
    ['a pipe after three backslashes stays', '| a\\\\\\| b |\n| --- |', table(['a\\\\| b'], [])],
    ['an escaped pipe at the row end', '| a | b \\|\n| --- | --- |', table(['a', 'b |'], [])],
    ['line break tags', '| a<br>b | c<BR/>d | e<br />f |\n| --- | --- | --- |', table(['a\nb', 'c\nd', 'e\nf'], [])],
    ['only one blank trimmed each side', '|  a  |\n| --- |', table([' a '], [])],
    ['rows padded and cut', '| a | b |\n| --- | --- |\n| 1 |\n| 1 | 2 | 3 |', table(['a', 'b'], [['1', ''], ['1', '2']])],
    [
      'alignments, padded to the header',
      '| a | b | c | d |\n| :---: | ---: | :--- |',
      table(['a', 'b', 'c', 'd'], [], ['center', 'right', 'left', 'left']),
    ],
    ['alignments cut to the header', '| a |\n| ---: | :---: |', table(['a'], [], ['right'])],
    ['blanks inside delimiter cells', '| a |\n| : - - - : |', table(['a'], [], ['center'])],
  ])('reads %s', (_name, source, expected) => {
    expect(parseTable(source)).toEqual(expected);
  });

  it.each([
    ['one line', '| a | b |'],
    ['a delimiter with two dashes', '| a | b |\n| -- | --- |'],
    ['a delimiter with text', '| a |\n| abc |'],
    ['a second line that is a row', '| a |\n| b |'],
    ['nothing', ''],
  ])('refuses %s', (_name, source) => {
    expect(parseTable(source)).toBeNull();
  });

  it('splits rows at unescaped pipes only', () => {
    expect(splitRow('  | x | y\\|z | \\\\|w |  ')).toEqual(['x', 'y\\|z', '\\\\', 'w']);
  });
});

describe('writing a table', () => {
  it('writes header, delimiter and rows in one frame, with alignments', () => {
    expect(writeTable(table(['a', 'b', 'c'], [['1', '2', '3']], ['left', 'center', 'right']))).toBe(
      '| a | b | c |\n| --- | :---: | ---: |\n| 1 | 2 | 3 |',
    );
  });

  it('writes nothing without columns', () => {
    expect(writeTable(table([], []))).toBe('');
  });

  it.each([
    ['a pipe', 'a|b', 'a\\|b'],
    ['a line break', 'a\nb', 'a<br>b'],
    ['a CRLF line break', 'a\r\nb', 'a<br>b'],
    ['an escaped backslash before a pipe', 'a\\\\|b', 'a\\\\\\|b'],
    ['an escaped pipe', 'a\\|b', 'a\\|b'],
  ])('escapes %s', (_name, text, written) => {
    expect(escapeCell(text)).toBe(written);
  });

  it.each([
    ['pipes', 'x | y'],
    ['line breaks', 'one\ntwo'],
    ['blanks at the ends', ' padded '],
    ['two backslashes before a pipe', 'a\\\\|b'],
    ['a backslash at the end', 'ends\\'],
    ['inline Markdown', '**bold** and `code`'],
  ])('reads back what it wrote for %s', (_name, text) => {
    const model = table(['h', text], [[text, 'x']], ['right', 'center']);
    expect(parseTable(writeTable(model))).toEqual(model);
  });

  it('keeps a cell whole whose text escapes its own pipe, reading it back as the plain pipe', () => {
    const written = writeTable(table(['a\\|b', 'c'], []));
    expect(parseTable(written)?.header).toEqual(['a|b', 'c']);
  });

  it('tells a table whose every cell is blank', () => {
    expect(isBlankTable(table([' ', ''], [['', '\n']]))).toBe(true);
    expect(isBlankTable(table(['', ''], [['', 'x']]))).toBe(false);
  });
});

describe('finding the cell at a source offset', () => {
  const source = '| a | b \\| c |\n| --- | --- |\n|  |  |\nx | y';
  it.each([
    ['the header start', 0, [0, 0]],
    ['the second header cell, past an escaped pipe', source.indexOf('c'), [0, 1]],
    ['the delimiter row', source.indexOf('---') + 8, [0, 1]],
    ['the first body cell of the inserted template', source.indexOf('|  |') + 2, [1, 0]],
    ['a row without outer pipes', source.length, [2, 1]],
  ])('finds %s', (_name, offset, cell) => {
    expect(cellAtOffset(source, offset)).toEqual(cell);
  });
});
