// A pipe table with its metadata as a static table: fixed layout, merged and hidden cells,
// column widths, row heights, alignment and the legacy cell formatting.
import type { CellMeta, TableMeta, TableModel } from '../table';
import { element, styleText } from './html';
import { type InlineContext, renderInline } from './inline-render';

function px(value: number | null | undefined): string | null {
  return typeof value === 'number' ? `${value}px` : null;
}

function cellHtml(text: string, row: number, column: number, model: TableModel, meta: TableMeta, context: InlineContext): string {
  const cell: CellMeta = meta.cells?.[`${row}:${column}`] ?? {};
  if (cell.hidden) {
    return '';
  }
  const style = styleText({
    width: px(meta.cols?.[column]),
    height: px(meta.rows?.[row]),
    'text-align': cell.align ?? model.aligns[column] ?? 'left',
    color: cell.color,
    background: cell.bg,
    'font-weight': cell.bold && '700',
    'font-style': cell.italic && 'italic',
    'text-decoration': cell.underline ? 'underline' : cell.strike && 'line-through',
    'white-space': 'pre-wrap',
  });
  const attributes = { colspan: cell.colSpan, rowspan: cell.rowSpan, style };
  return element(row === 0 ? 'th' : 'td', attributes, renderInline(text, context));
}

function rowHtml(cells: readonly string[], row: number, model: TableModel, meta: TableMeta, context: InlineContext): string {
  return element('tr', {}, cells.map((text, column) => cellHtml(text, row, column, model, meta, context)).join(''));
}

/** `tw-md-table-wrap` holding the `tw-md-table`; its width is min(100 %, the metadata width) or 100 %. */
export function tableHtml(model: TableModel, meta: TableMeta | null, context: InlineContext): string {
  const settings = meta ?? {};
  const width = settings.width ? `min(100%, ${settings.width}px)` : '100%';
  const head = element('thead', {}, rowHtml(model.header, 0, model, settings, context));
  const body = element('tbody', {}, model.rows.map((cells, index) => rowHtml(cells, index + 1, model, settings, context)).join(''));
  const table = element('table', { class: 'tw-md-table', style: styleText({ 'table-layout': 'fixed', width }) }, head + body);
  return element('div', { class: 'tw-md-table-wrap' }, table);
}
