// Formulas of the static rendering, typeset by KaTeX once it is loaded (the PDF export loads it
// before rendering); until then, or when KaTeX throws anyway, the source shows with its dollars.
import { katexNow } from '../editor/katex-loader';
import { element, escapeHtml } from './html';

// Notes repeat their formulas; typesetting is by far the slowest part of a rendering.
const typeset = new Map<string, string>();
const TYPESET_KEPT = 1000;

function katexHtml(formula: string, display: boolean): string | null {
  const katex = katexNow();
  if (!katex) {
    return null;
  }
  const key = (display ? '$$' : '$') + formula;
  let html = typeset.get(key);
  if (html === undefined) {
    try {
      html = katex.renderToString(formula, { throwOnError: false, strict: false, output: 'html', displayMode: display });
    } catch {
      return null;
    }
    if (typeset.size >= TYPESET_KEPT) {
      typeset.clear();
    }
    typeset.set(key, html);
  }
  return html;
}

/** A display (`tw-md-math-block`) or inline (`tw-md-math-inline`) formula as HTML. */
export function formulaHtml(formula: string, display: boolean): string {
  const dollars = display ? '$$' : '$';
  const inner = katexHtml(formula, display) ?? escapeHtml(dollars + formula + dollars);
  return element('span', { class: display ? 'tw-md-math-block' : 'tw-md-math-inline' }, inner);
}
