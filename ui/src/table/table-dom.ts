// The table widget's elements: the table with its column sizes, one cell per shown cell with the
// host of its editor, its resize handles, its actions trigger and the add buttons.
import { t } from '../i18n';
import { cellAt, type CellActions, type TableData } from './table-edit';
import { cellKey } from './table-meta';
import type { CellAlign } from './table-model';

/** A shown cell. */
export interface CellElements {
  key: string;
  row: number;
  column: number;
  /** Rows and columns it covers (clamped to the table). */
  rowSpan: number;
  colSpan: number;
  element: HTMLTableCellElement;
  editorHost: HTMLElement;
}

export interface TableElements {
  table: HTMLTableElement;
  cols: HTMLTableColElement[];
  rows: HTMLTableRowElement[];
  cells: CellElements[];
}

/** The alignment a cell shows: its own, else its column's, else left. */
export function cellAlign(data: TableData, row: number, column: number): CellAlign {
  return cellAt(data.meta, row, column).align ?? data.model.aligns[column] ?? 'left';
}

function button(className: string, label: string, text: string): HTMLButtonElement {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = className;
  element.textContent = text;
  element.title = label;
  element.setAttribute('aria-label', label);
  element.tabIndex = -1;
  return element;
}

function handle(kind: 'col' | 'row'): HTMLElement {
  const element = document.createElement('span');
  element.className = `cm-lp-table-resize cm-lp-table-resize--${kind}`;
  element.setAttribute('aria-hidden', 'true');
  return element;
}

/** Sets the table's width and its columns' widths from the metadata (absent: full width, automatic). */
export function applySizes(elements: TableElements, data: TableData): void {
  const { width, cols = [], rows = [] } = data.meta;
  elements.table.style.width = width ? `${width}px` : '100%';
  elements.cols.forEach((col, index) => {
    col.style.width = cols[index] ? `${cols[index]}px` : '';
  });
  elements.rows.forEach((row, index) => {
    row.style.height = rows[index] ? `${rows[index]}px` : '';
  });
  for (const cell of elements.cells) {
    const columnWidth = cell.colSpan === 1 ? cols[cell.column] : null;
    const rowHeight = cell.rowSpan === 1 ? rows[cell.row] : null;
    cell.element.style.width = columnWidth ? `${columnWidth}px` : '';
    cell.element.style.height = rowHeight ? `${rowHeight}px` : '';
  }
}

/** Builds the table of `data` into `wrapper`; without `editable` the cells have no controls. */
export function renderTable(wrapper: HTMLElement, data: TableData, editable: boolean): TableElements {
  const { model, meta } = data;
  const count = model.header.length;
  const total = model.rows.length + 1;
  const table = document.createElement('table');
  table.className = 'cm-lp-table cm-lp-table--editable';
  const colgroup = document.createElement('colgroup');
  const cols = model.header.map(() => colgroup.appendChild(document.createElement('col')));
  const head = document.createElement('thead');
  const body = document.createElement('tbody');
  table.append(colgroup, head, body);
  const rows: HTMLTableRowElement[] = [];
  const cells: CellElements[] = [];
  for (let row = 0; row < total; row++) {
    const line = (row === 0 ? head : body).appendChild(document.createElement('tr'));
    rows.push(line);
    const shown: CellElements[] = [];
    for (let column = 0; column < count; column++) {
      const settings = cellAt(meta, row, column);
      if (settings.hidden) {
        continue;
      }
      const element = document.createElement(row === 0 ? 'th' : 'td');
      const key = cellKey(row, column);
      const colSpan = Math.min(settings.colSpan ?? 1, count - column);
      const rowSpan = Math.min(settings.rowSpan ?? 1, total - row);
      element.className = 'cm-lp-table-cell';
      // Cells on the table's outer edges carry the table's own border and rounded corners.
      element.classList.toggle('cm-lp-table-cell--left', column === 0);
      element.classList.toggle('cm-lp-table-cell--right', column + colSpan === count);
      element.classList.toggle('cm-lp-table-cell--bottom', row + rowSpan === total);
      element.dataset.cell = key;
      element.colSpan = colSpan;
      element.rowSpan = rowSpan;
      element.style.textAlign = cellAlign(data, row, column);
      const editorHost = document.createElement('div');
      editorHost.className = 'cm-lp-cell-editor';
      element.append(editorHost);
      if (editable) {
        element.append(handle('col'), handle('row'), button('cm-lp-table-cell-trigger', t('单元格操作'), '⋯'));
        if (row === 0) {
          element.append(button('cm-lp-table-add cm-lp-table-add--col', t('在右侧新增一列'), '+'));
        }
      }
      line.append(element);
      shown.push({ key, row, column, rowSpan, colSpan, element, editorHost });
    }
    const last = shown[shown.length - 1];
    if (editable && last) {
      last.element.append(button('cm-lp-table-add cm-lp-table-add--row', t('在下方新增一行'), '+'));
    }
    cells.push(...shown);
  }
  wrapper.append(table);
  const elements = { table, cols, rows, cells };
  applySizes(elements, data);
  return elements;
}

const ACTIONS: readonly [keyof CellActions, string][] = [
  ['mergeRight', '向右合并'],
  ['mergeDown', '向下合并'],
  ['unmerge', '取消合并'],
  ['deleteRow', '删除行'],
  ['deleteColumn', '删除列'],
];

/** The cell actions menu; each button names its action in `data-action`. */
export function renderActionsMenu(actions: CellActions): HTMLElement {
  const menu = document.createElement('div');
  menu.className = 'cm-lp-table-actions';
  menu.setAttribute('role', 'menu');
  for (const [action, text] of ACTIONS) {
    const item = button('cm-lp-table-actions__item', t(text), t(text));
    item.setAttribute('role', 'menuitem');
    item.dataset.action = action;
    item.disabled = !actions[action];
    menu.append(item);
  }
  return menu;
}
