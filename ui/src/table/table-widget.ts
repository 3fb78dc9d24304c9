// The block widget standing for a table in the live editor. Its element is driven by a table
// controller, which a new widget of the same table takes over instead of redrawing.
import { type EditorView, WidgetType } from '@codemirror/view';
import { controllerOf, TableController, type TableInfo } from './table-controller';

export class TableWidget extends WidgetType {
  constructor(readonly table: TableInfo) {
    super();
  }

  /** The same table wherever it now stands: its controller follows moves itself. */
  override eq(other: TableWidget): boolean {
    return other.table.text === this.table.text && other.table.options.readOnly === this.table.options.readOnly;
  }

  toDOM(view: EditorView): HTMLElement {
    return new TableController(view, this.table).dom;
  }

  /** Keeps the element when the change is the widget's own write. */
  override updateDOM(dom: HTMLElement): boolean {
    return controllerOf(dom)?.adopt(this.table) ?? false;
  }

  override destroy(dom: HTMLElement): void {
    controllerOf(dom)?.destroy();
  }

  override get estimatedHeight(): number {
    return this.table.source.split('\n').length * 40;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}
