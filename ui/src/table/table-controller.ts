// One table widget at work: its model and metadata, an editor per cell, the write-back of edits
// into the note, structural changes, resizing, the actions menu and the active cell.
import type { ChangeDesc } from '@codemirror/state';
import { EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { compositionEnded } from '../editor/composition';
import { broadcastFormat, type FormatTarget, formatTargetOf, setFormatTarget } from '../editor/format-dispatch';
import type { PreviewOptions } from '../editor/preview-builder';
import { type FormatCommand, formatCommand, type FormatMarks, formatMarks } from '../format';
import { createCellEditor } from './cell-editor';
import { convertLegacyFlags } from './legacy-flags';
import { startResizeDrag } from './resize-drag';
import { applySizes, cellAlign, type CellElements, renderActionsMenu, renderTable, type TableElements } from './table-dom';
import {
  addColumn,
  addRow,
  cellActions,
  type CellActions,
  coveringCell,
  deleteColumn,
  deleteRow,
  mergeDown,
  mergeRight,
  type TableData,
  unmerge,
} from './table-edit';
import { type CellMeta, cellKey, parseCellKey, type TableMeta, tableSource } from './table-meta';
import { cellAtOffset, parseTable } from './table-model';
import { movedBoundary, resizedRowHeight, resizedTable } from './table-resize';

/** How tables are shown: the outer editor's read-only state and its image widget for the cells. */
export type TableOptions = Pick<PreviewOptions, 'readOnly' | 'imageWidget'>;

/** A table as the widget knows it: its range in the note, its source and what it says. */
export interface TableInfo {
  from: number;
  to: number;
  /** The text of the whole range (table lines and comment line). */
  text: string;
  /** The table's lines. */
  source: string;
  meta: TableMeta | null;
  options: TableOptions;
}

const WRITE_DELAY = 120;

/** The cell (and selection in it) to focus once a table is rebuilt at `from`. */
interface FocusRestore {
  from: number;
  key: string;
  anchor: number;
  head: number;
}

const restores = new WeakMap<EditorView, FocusRestore>();
const controllers = new WeakMap<HTMLElement, TableController>();
const drawn = new WeakMap<EditorView, Set<TableController>>();

/** The controller of a table widget's element. */
export function controllerOf(dom: HTMLElement): TableController | undefined {
  return controllers.get(dom);
}

/**
 * Keeps each drawn table's range current while the text around it changes: the editor keeps a
 * table's element as long as its text is the same, wherever it moves. Runs before the widgets of
 * the same update are drawn, so that ranges from that update's new widgets are not moved again.
 */
export const tablePositions = ViewPlugin.define(() => ({
  update(update: ViewUpdate): void {
    if (update.docChanged) {
      for (const controller of drawn.get(update.view) ?? []) {
        controller.mapThrough(update.changes);
      }
    }
  },
}));

function setCellMeta(meta: TableMeta, key: string, patch: Partial<CellMeta>): TableMeta {
  return { ...meta, cells: { ...meta.cells, [key]: { ...meta.cells?.[key], ...patch } } };
}

function setSize(list: (number | null)[] | undefined, index: number, value: number): (number | null)[] {
  const next = [...(list ?? [])];
  while (next.length <= index) {
    next.push(null);
  }
  next[index] = value;
  return next;
}

export class TableController {
  readonly dom: HTMLElement;
  private table: TableInfo;
  private data: TableData | null = null;
  private elements: TableElements | null = null;
  private readonly cells = new Map<string, CellElements>();
  private readonly editors = new Map<string, EditorView>();
  private readonly targets = new Map<string, FormatTarget>();
  private timer = 0;
  private dirty = false;
  /** The text this widget last wrote: the update it causes keeps the widget. */
  private written: string | null = null;
  private active: string | null = null;
  private menu: { key: string; element: HTMLElement } | null = null;
  private stopDrag: (() => void) | null = null;
  private broadcastFrame = 0;
  private destroyed = false;
  /** The cell that had the focus last, unless the focus moved on to something else since. */
  private focusKey: string | null = null;

  constructor(
    private readonly view: EditorView,
    table: TableInfo,
  ) {
    this.table = table;
    const wrap = document.createElement('div');
    wrap.className = 'cm-lp-table-wrap cm-lp-table-wrap--editable';
    wrap.contentEditable = 'false';
    wrap.dataset.tableFrom = String(table.from);
    this.dom = wrap;
    controllers.set(wrap, this);
    let live = drawn.get(view);
    if (!live) {
      live = new Set();
      drawn.set(view, live);
    }
    live.add(this);
    const model = parseTable(table.source);
    if (!model) {
      wrap.classList.add('is-invalid');
      const raw = wrap.appendChild(document.createElement('div'));
      raw.className = 'cm-lp-table-raw';
      raw.textContent = table.text;
      return;
    }
    this.data = convertLegacyFlags(model, table.meta ?? {});
    this.render();
    wrap.addEventListener('mousedown', this.onMouseDown);
    wrap.addEventListener('pointerdown', this.onPointerDown);
    wrap.addEventListener('click', this.onClick);
    wrap.addEventListener('mouseleave', this.onLeave);
    wrap.addEventListener('focusin', this.onFocusIn);
    wrap.addEventListener('focusout', this.onFocusOut);
    // A focus handed over by the widget this one replaces (before or after this one is made) is
    // taken once the update creating this element has placed it in the editor.
    const pending = restores.get(view);
    if (!pending || pending.from !== table.from) {
      this.takeCaret();
    }
    queueMicrotask(() => {
      const handed = restores.get(view);
      if (handed && handed.from === this.table.from && !this.destroyed) {
        restores.delete(view);
        this.focusCell(handed.key, handed.anchor, handed.head);
      }
    });
  }

  private readonly onFocusIn = (event: FocusEvent) => {
    this.focusKey = [...this.editors].find(([, editor]) => editor.contentDOM === event.target)?.[0] ?? null;
  };

  // Focus that goes nowhere (the element left the page, or the window lost focus) is still ours.
  private readonly onFocusOut = (event: FocusEvent) => {
    if (event.relatedTarget !== null && !this.dom.contains(event.relatedTarget as Node)) {
      this.focusKey = null;
    }
  };

  /**
   * A widget replaced by another of the same table (the parser saw more of it, say) hands its
   * focused cell over: taking the element out of the page dropped the focus to the body.
   */
  private handOverFocus(): void {
    const editor = this.focusKey === null ? undefined : this.editors.get(this.focusKey);
    const dropped = document.activeElement === null || document.activeElement === document.body;
    if (!editor || !(editor.hasFocus || dropped) || restores.has(this.view)) {
      return;
    }
    const { anchor, head } = editor.state.selection.main;
    const restore = { from: this.table.from, key: this.focusKey!, anchor, head };
    restores.set(this.view, restore);
    // Only a widget made in the same update takes it.
    setTimeout(() => restores.get(this.view) === restore && restores.delete(this.view), 0);
  }

  /** A caret the note's own editing put inside the table (inserting one puts it in the first body cell) goes on in that cell. */
  private takeCaret(): void {
    const head = this.view.state.selection.main.head;
    if (!this.editable || !this.view.hasFocus || head <= this.table.from || head >= this.table.from + this.table.source.length) {
      return;
    }
    const key = cellKey(...coveringCell(this.data!, ...cellAtOffset(this.table.source, head - this.table.from)));
    queueMicrotask(() => {
      if (this.destroyed) {
        return;
      }
      // The note's own caret leaves the table's text, where anything inserted later would break it.
      this.view.dispatch({ selection: { anchor: this.table.to } });
      const length = this.editors.get(key)?.state.doc.length ?? 0;
      this.focusCell(key, length, length);
    });
  }

  private get editable(): boolean {
    return !this.table.options.readOnly;
  }

  private render(): void {
    const data = this.data!;
    this.elements = renderTable(this.dom, data, this.editable);
    for (const cell of this.elements.cells) {
      this.cells.set(cell.key, cell);
      const text = cell.row === 0 ? data.model.header[cell.column]! : data.model.rows[cell.row - 1]![cell.column]!;
      const editor = createCellEditor(cell.editorHost, text, this.table.options, {
        finish: () => this.finish(),
        format: (_view, command) => this.formatInCell(cell.key, command, false),
        update: (update) => this.cellUpdated(cell, update),
      });
      this.editors.set(cell.key, editor);
    }
  }

  /** Takes over the new widget of the text this widget wrote. */
  adopt(table: TableInfo): boolean {
    if (this.destroyed || table.options.readOnly !== this.table.options.readOnly || table.text !== this.written) {
      return false;
    }
    this.place(table);
    this.written = null;
    return true;
  }

  /** Follows a change outside the table (one inside it brings a new widget). */
  mapThrough(changes: ChangeDesc): void {
    const from = changes.mapPos(this.table.from, 1);
    const to = changes.mapPos(this.table.to, -1);
    if (from !== this.table.from || to !== this.table.to) {
      this.place({ ...this.table, from, to });
    }
  }

  /** The table as it now stands; the element shows where it starts. */
  private place(table: TableInfo): void {
    this.table = table;
    this.dom.dataset.tableFrom = String(table.from);
  }

  destroy(): void {
    if (this.destroyed) {
      return;
    }
    this.handOverFocus();
    this.destroyed = true;
    drawn.get(this.view)?.delete(this);
    window.clearTimeout(this.timer);
    cancelAnimationFrame(this.broadcastFrame);
    this.stopDrag?.();
    this.closeMenu();
    for (const editor of this.editors.values()) {
      editor.destroy();
    }
    const target = formatTargetOf(this.view);
    if (target && [...this.targets.values()].includes(target)) {
      setFormatTarget(this.view, null);
    }
    // Edits still waiting for their write go in once the update that removed the widget is over,
    // if the table is still there unchanged (scrolled away, or the preview switched off).
    if (this.dirty && this.data) {
      const { from, to, text } = this.table;
      const next = tableSource(this.data.model, this.data.meta);
      queueMicrotask(() => {
        if (this.view.dom.isConnected && this.view.state.sliceDoc(from, to) === text && next !== text) {
          this.view.dispatch({ changes: { from, to, insert: next }, userEvent: 'input.table' });
        }
      });
    }
  }

  // Events of the wrapper.

  private readonly onMouseDown = (event: MouseEvent) => {
    if ((event.target as Element).closest('button, .cm-lp-table-resize')) {
      // Buttons and handles never take the focus from where the user is typing.
      event.preventDefault();
    }
  };

  private readonly onPointerDown = (event: PointerEvent) => {
    const target = event.target as Element;
    const element = target.closest<HTMLElement>('[data-cell]');
    const cell = element ? this.cells.get(element.dataset.cell!) : undefined;
    if (!cell || event.button !== 0) {
      return;
    }
    const handle = target.closest<HTMLElement>('.cm-lp-table-resize');
    if (handle) {
      this.startResize(event, handle, handle.classList.contains('cm-lp-table-resize--row') ? 'row' : 'col', cell);
      return;
    }
    if (target.closest('button, .cm-lp-table-actions')) {
      return;
    }
    this.activate(cell.key);
    if (this.editable && !target.closest('.cm-content')) {
      // A press in the cell's padding puts the caret at the end of its text.
      event.preventDefault();
      const editor = this.editors.get(cell.key)!;
      this.focusCell(cell.key, editor.state.doc.length, editor.state.doc.length);
    }
  };

  private readonly onClick = (event: MouseEvent) => {
    const target = event.target as Element;
    const button = target.closest<HTMLButtonElement>('button');
    const element = target.closest<HTMLElement>('[data-cell]');
    const cell = element ? this.cells.get(element.dataset.cell!) : undefined;
    if (!button || !cell || !this.data) {
      return;
    }
    event.preventDefault();
    if (button.classList.contains('cm-lp-table-cell-trigger')) {
      if (this.menu?.key === cell.key) {
        this.closeMenu();
      } else {
        this.openMenu(cell, button);
      }
    } else if (button.classList.contains('cm-lp-table-add--col')) {
      const column = cell.column + cell.colSpan - 1;
      this.restructure(addColumn(this.data, column), (r, c) => [r, c > column ? c + 1 : c]);
    } else if (button.classList.contains('cm-lp-table-add--row')) {
      const row = cell.row + cell.rowSpan - 1;
      this.restructure(addRow(this.data, row), (r, c) => [r > row ? r + 1 : r, c]);
    } else if (button.dataset.action) {
      this.runAction(button.dataset.action as keyof CellActions, cell);
    }
  };

  private readonly onLeave = () => {
    for (const cell of this.cells.values()) {
      cell.element.classList.remove('is-selected');
    }
  };

  private readonly onOutsidePress = (event: Event) => {
    const target = event.target as Element | null;
    if (!target?.closest?.('.cm-lp-table-actions, .cm-lp-table-cell-trigger')) {
      this.closeMenu();
    }
  };

  private readonly onScroll = () => this.closeMenu();

  // The actions menu.

  private openMenu(cell: CellElements, trigger: HTMLElement): void {
    this.closeMenu();
    const element = renderActionsMenu(cellActions(this.data!, cell.row, cell.column));
    cell.element.append(element);
    const anchor = trigger.getBoundingClientRect();
    const width = element.offsetWidth;
    const height = element.offsetHeight;
    const below = anchor.bottom + 4 + height <= window.innerHeight - 8;
    element.style.top = `${below ? anchor.bottom + 4 : Math.max(8, anchor.top - height - 4)}px`;
    element.style.left = `${Math.min(window.innerWidth - width - 8, Math.max(8, anchor.right - width))}px`;
    element.classList.add('is-placed');
    this.menu = { key: cell.key, element };
    document.addEventListener('pointerdown', this.onOutsidePress, true);
    this.view.scrollDOM.addEventListener('scroll', this.onScroll, { passive: true });
  }

  private closeMenu(): void {
    if (!this.menu) {
      return;
    }
    this.menu.element.remove();
    this.menu = null;
    document.removeEventListener('pointerdown', this.onOutsidePress, true);
    this.view.scrollDOM.removeEventListener('scroll', this.onScroll);
  }

  private runAction(action: keyof CellActions, cell: CellElements): void {
    const data = this.data!;
    const { row, column } = cell;
    this.closeMenu();
    switch (action) {
      case 'mergeRight':
        this.restructure(mergeRight(data, row, column), (r, c) => [r, c]);
        break;
      case 'mergeDown':
        this.restructure(mergeDown(data, row, column), (r, c) => [r, c]);
        break;
      case 'unmerge':
        this.restructure(unmerge(data, row, column), (r, c) => [r, c]);
        break;
      case 'deleteRow':
        this.restructure(deleteRow(data, row), (r, c) => [r > row ? r - 1 : Math.min(r, data.model.rows.length - 1), c]);
        break;
      case 'deleteColumn':
        this.restructure(deleteColumn(data, column), (r, c) => [r, c > column ? c - 1 : Math.min(c, data.model.header.length - 2)]);
        break;
    }
  }

  // Cells.

  private cellUpdated(cell: CellElements, update: ViewUpdate): void {
    if (this.destroyed || !this.data) {
      return;
    }
    if (update.docChanged) {
      const text = update.state.doc.toString();
      const { model } = this.data;
      if (cell.row === 0) {
        model.header[cell.column] = text;
      } else {
        model.rows[cell.row - 1]![cell.column] = text;
      }
      this.dirty = true;
      this.scheduleWrite();
    } else if (update.transactions.some((tr) => tr.effects.some((effect) => effect.is(compositionEnded))) && this.dirty) {
      this.scheduleWrite();
    }
    if (update.view.hasFocus && (update.focusChanged || update.selectionSet)) {
      this.activate(cell.key);
    } else if (this.active === cell.key && update.docChanged) {
      this.scheduleBroadcast();
    }
  }

  /** Makes a cell the active one: marked, and the editor's formatting target. */
  private activate(key: string): void {
    for (const cell of this.cells.values()) {
      cell.element.classList.toggle('is-selected', cell.key === key);
    }
    this.active = key;
    if (this.editable) {
      setFormatTarget(this.view, this.targetOf(key));
    }
    this.scheduleBroadcast();
  }

  private targetOf(key: string): FormatTarget {
    let target = this.targets.get(key);
    if (!target) {
      target = {
        apply: (command) => this.applyToCell(key, command),
        marks: () => this.cellMarks(key),
        release: () => {
          this.cells.get(key)?.element.classList.remove('is-selected');
          if (this.active === key) {
            this.active = null;
          }
        },
      };
      this.targets.set(key, target);
    }
    return target;
  }

  private scheduleBroadcast(): void {
    cancelAnimationFrame(this.broadcastFrame);
    this.broadcastFrame = requestAnimationFrame(() => {
      const target = this.active === null ? undefined : this.targets.get(this.active);
      if (target && formatTargetOf(this.view) === target) {
        broadcastFormat(this.view);
      }
    });
  }

  private cellMarks(key: string): FormatMarks {
    const editor = this.editors.get(key);
    if (!editor || !this.data) {
      return {};
    }
    const [row, column] = parseCellKey(key);
    return { ...formatMarks(editor.state), align: cellAlign(this.data, row, column) };
  }

  /** A toolbar command for a cell: alignment is the cell's own, inline formats go to its text, the rest does nothing. */
  private applyToCell(key: string, command: FormatCommand): void {
    const cell = this.cells.get(key);
    if (!cell || !this.data || !this.editable) {
      return;
    }
    switch (command.type) {
      case 'align':
        this.data = { ...this.data, meta: setCellMeta(this.data.meta, key, { align: command.align }) };
        cell.element.style.textAlign = command.align;
        this.dirty = true;
        this.write();
        return;
      case 'bold':
      case 'italic':
      case 'underline':
      case 'strike':
      case 'highlight':
      case 'color':
        this.formatInCell(key, command, true);
        return;
      default:
        return;
    }
  }

  private formatInCell(key: string, command: FormatCommand, wholeWhenEmpty: boolean): void {
    const editor = this.editors.get(key);
    if (!editor || editor.state.readOnly) {
      return;
    }
    editor.focus();
    if (wholeWhenEmpty && editor.state.selection.main.empty && editor.state.doc.length > 0) {
      editor.dispatch({ selection: { anchor: 0, head: editor.state.doc.length } });
    }
    const change = formatCommand(editor.state, command);
    if (change) {
      editor.dispatch(editor.state.update({ ...change, userEvent: 'input.format' }));
    }
  }

  private focusCell(key: string, anchor: number, head: number): void {
    const editor = this.editors.get(key);
    if (!editor || this.destroyed) {
      return;
    }
    const length = editor.state.doc.length;
    editor.focus();
    editor.dispatch({ selection: { anchor: Math.min(anchor, length), head: Math.min(head, length) } });
  }

  /** The focused cell and its selection. */
  private focused(): { key: string; anchor: number; head: number } | null {
    for (const [key, editor] of this.editors) {
      if (editor.hasFocus) {
        const { anchor, head } = editor.state.selection.main;
        return { key, anchor, head };
      }
    }
    return null;
  }

  // Writing back.

  private scheduleWrite(): void {
    window.clearTimeout(this.timer);
    this.timer = window.setTimeout(() => this.write(), WRITE_DELAY);
  }

  /** Replaces the range, keeping the outer editor's scroll position. */
  private replaceRange(insert: string): void {
    const scroller = this.view.scrollDOM;
    const top = scroller.scrollTop;
    const left = scroller.scrollLeft;
    this.view.dispatch({ changes: { from: this.table.from, to: this.table.to, insert }, userEvent: 'input.table' });
    if (scroller.scrollTop !== top || scroller.scrollLeft !== left) {
      scroller.scrollTop = top;
      scroller.scrollLeft = left;
    }
  }

  /** Writes the table into the note; the widget stays, and so do the focus and the selection. */
  private write(): void {
    window.clearTimeout(this.timer);
    if (this.destroyed || !this.data || [...this.editors.values()].some((editor) => editor.compositionStarted)) {
      return;
    }
    const next = tableSource(this.data.model, this.data.meta);
    this.dirty = false;
    if (next === this.table.text || this.view.state.sliceDoc(this.table.from, this.table.to) !== this.table.text) {
      return;
    }
    const focus = this.focused();
    const from = this.table.from;
    if (focus) {
      restores.set(this.view, { from, ...focus });
    }
    this.written = next;
    this.replaceRange(next);
    if (this.destroyed) {
      return;
    }
    if (restores.get(this.view)?.from === from) {
      restores.delete(this.view);
    }
    if (focus && !this.editors.get(focus.key)?.hasFocus) {
      this.focusCell(focus.key, focus.anchor, focus.head);
    }
  }

  /** A structural change: the new table is written and the widget rebuilt, with the focused cell focused again. */
  private restructure(next: TableData | null, moveCell: (row: number, column: number) => [number, number]): void {
    if (!next || this.destroyed) {
      return;
    }
    const text = tableSource(next.model, next.meta);
    if (text === this.table.text) {
      return;
    }
    window.clearTimeout(this.timer);
    const focus = this.focused();
    if (focus) {
      const [row, column] = coveringCell(next, ...moveCell(...parseCellKey(focus.key)));
      restores.set(this.view, { from: this.table.from, key: cellKey(row, column), anchor: focus.anchor, head: focus.head });
    }
    this.data = next;
    this.dirty = false;
    this.written = null;
    this.replaceRange(text);
  }

  /** `Enter`: writes the table with a line break after it and continues the note on that line. */
  private finish(): void {
    window.clearTimeout(this.timer);
    const next = this.data ? tableSource(this.data.model, this.data.meta) : this.table.text;
    const { from, to } = this.table;
    this.dirty = false;
    this.written = next;
    setFormatTarget(this.view, null);
    this.view.dispatch({
      changes: { from, to, insert: `${next}\n` },
      selection: { anchor: from + next.length + 1 },
      scrollIntoView: true,
      userEvent: 'input',
    });
    this.view.focus();
  }

  // Resizing.

  /** Each column's width now: a cell's width over its span, else the stored width, else an equal share. */
  private measureColumns(): number[] {
    const { table } = this.elements!;
    const count = this.data!.model.header.length;
    const share = table.getBoundingClientRect().width / count;
    return Array.from({ length: count }, (_, column) => {
      const cell = [...this.cells.values()].find((candidate) => candidate.column === column);
      return cell ? cell.element.getBoundingClientRect().width / cell.colSpan : (this.data!.meta.cols?.[column] ?? share);
    });
  }

  private startResize(event: PointerEvent, handle: HTMLElement, kind: 'col' | 'row', cell: CellElements): void {
    const elements = this.elements;
    if (!elements || !this.data || !this.editable) {
      return;
    }
    event.preventDefault();
    window.clearTimeout(this.timer);
    const start = this.data.meta;
    let resize: (dx: number, dy: number) => TableMeta;
    if (kind === 'row') {
      const row = cell.row + cell.rowSpan - 1;
      const height = elements.rows[row]!.getBoundingClientRect().height;
      resize = (_dx, dy) => ({ ...start, rows: setSize(start.rows, row, resizedRowHeight(height, dy)) });
    } else {
      const column = cell.column + cell.colSpan - 1;
      const measured = this.measureColumns();
      const tableBox = elements.table.getBoundingClientRect();
      if (Math.abs(tableBox.right - cell.element.getBoundingClientRect().right) <= 2) {
        const style = getComputedStyle(this.dom);
        const innerWidth = this.dom.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        resize = (dx) => ({ ...start, ...resizedTable({ startWidth: tableBox.width, travel: dx, innerWidth, measured }) });
      } else {
        resize = (dx) => {
          const [left, right] = movedBoundary(measured[column]!, measured[column + 1]!, dx);
          return { ...start, cols: setSize(setSize(start.cols, column, left), column + 1, right) };
        };
      }
    }
    this.stopDrag = startResizeDrag(event, handle, kind, this.view.scrollDOM, {
      move: (dx, dy) => {
        this.data = { ...this.data!, meta: resize(dx, dy) };
        this.dirty = true;
        applySizes(elements, this.data);
      },
      end: () => {
        this.stopDrag = null;
        if (!this.destroyed) {
          this.write();
        }
      },
    });
  }
}
