// An inline formula drawn by KaTeX; its source shows until KaTeX has loaded.
import { WidgetType } from '@codemirror/view';
import { katexNow, loadKatex } from './katex-loader';

function render(element: HTMLElement, formula: string): void {
  const katex = katexNow();
  if (!katex) {
    return;
  }
  katex.render(formula, element, { throwOnError: false, strict: false, displayMode: false });
}

export class MathWidget extends WidgetType {
  constructor(readonly formula: string) {
    super();
  }

  override eq(other: MathWidget): boolean {
    return other.formula === this.formula;
  }

  toDOM(): HTMLElement {
    const span = document.createElement('span');
    span.className = 'cm-lp-math-inline';
    if (katexNow()) {
      render(span, this.formula);
      return span;
    }
    span.textContent = `$${this.formula}$`;
    loadKatex().then(
      () => render(span, this.formula),
      () => span.classList.add('is-error'),
    );
    return span;
  }

  override ignoreEvent(): boolean {
    return false;
  }
}
