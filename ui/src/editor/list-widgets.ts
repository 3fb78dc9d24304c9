// Widgets of list lines: the bullet drawn for a bullet marker, and the task check box.
import { type EditorView, WidgetType } from '@codemirror/view';
import { t } from '../i18n';

/** Stands for a bullet marker and the blank after it. */
export class BulletWidget extends WidgetType {
  override eq(): boolean {
    return true;
  }

  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-lp-list-bullet';
    span.textContent = '•';
    return span;
  }
}

/** Stands for a task's bullet and box; a click ticks or clears the box in the text. */
export class TaskBoxWidget extends WidgetType {
  constructor(
    readonly checked: boolean,
    readonly readOnly: boolean,
  ) {
    super();
  }

  override eq(other: TaskBoxWidget): boolean {
    return other.checked === this.checked && other.readOnly === this.readOnly;
  }

  toDOM(view: EditorView): HTMLElement {
    const wrap = document.createElement('span');
    wrap.className = 'cm-lp-task-marker';
    const box = document.createElement('button');
    box.type = 'button';
    box.className = this.checked ? 'cm-lp-taskbox is-checked' : 'cm-lp-taskbox';
    box.setAttribute('aria-pressed', String(this.checked));
    box.setAttribute('aria-label', t(this.checked ? '标记为未完成' : '标记为完成'));
    box.disabled = this.readOnly;
    box.addEventListener('mousedown', (event) => event.preventDefault());
    box.addEventListener('click', (event) => {
      event.preventDefault();
      if (!this.readOnly) {
        toggleTaskAt(view, view.posAtDOM(wrap));
      }
    });
    wrap.append(box);
    return wrap;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}

const TASK_BOX = /\[([ xX])\]/;

/** Replaces the box after `from` and the character after it by `[x] ` or `[ ] `, caret after. */
export function toggleTaskAt(view: EditorView, from: number): void {
  const line = view.state.doc.lineAt(from);
  const rest = line.text.slice(from - line.from);
  const box = TASK_BOX.exec(rest);
  if (!box) {
    return;
  }
  const start = from + box.index;
  const end = Math.min(start + 4, line.to);
  const insert = box[1] === ' ' ? '[x] ' : '[ ] ';
  view.dispatch({ changes: { from: start, to: end, insert }, selection: { anchor: start + insert.length }, userEvent: 'input' });
  view.focus();
}
