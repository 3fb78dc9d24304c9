// Formulas of the static rendering, typeset by KaTeX once it is loaded (the PDF export loads it
// before rendering); until then, or when KaTeX throws anyway, the source shows with its dollars.
// For print, a rendering can take formulas as drawings made beforehand (see formula-drawing).
import { katexNow } from '../editor/katex-loader';
import { element, escapeHtml } from './html';

// Notes repeat their formulas; typesetting is by far the slowest part of a rendering.
const typeset = new Map<string, string>();
const TYPESET_KEPT = 1000;

// Set only for the length of one synchronous rendering.
let places: Map<string, number> | null = null;

/** What identifies a formula: its source and whether it is a display formula. */
export function formulaKey(formula: string, display: boolean): string {
  return (display ? '$$' : '$') + formula;
}

/** The formula and display flag a `formulaKey` stands for. */
export function formulaOfKey(key: string): { formula: string; display: boolean } {
  const display = key.startsWith('$$');
  return { formula: key.slice(display ? 2 : 1), display };
}

/** KaTeX's HTML for a formula, or null when KaTeX is not loaded or cannot typeset it. */
export function typesetFormula(formula: string, display: boolean): string | null {
  const katex = katexNow();
  if (!katex) {
    return null;
  }
  const key = formulaKey(formula, display);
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

/** A rendering whose formulas are left as numbered places, and the formulas by number. */
export interface FormulaPlaces {
  html: string;
  keys: string[];
}

// A comment cannot come out of a note's escaped text, so it cannot be confused with one.
const PLACE = /<!--tw-formula:(\d+)-->/g;

/** Runs `render` with each formula left as a place, so it can be drawn before it is filled in. */
export function renderWithFormulaPlaces(render: () => string): FormulaPlaces {
  const numbers = new Map<string, number>();
  places = numbers;
  try {
    return { html: render(), keys: [...numbers.keys()] };
  } finally {
    places = null;
  }
}

/** The rendering with each place filled by the formula's drawing in `drawn`, else as usual. */
export function fillFormulaPlaces({ html, keys }: FormulaPlaces, drawn: ReadonlyMap<string, string>): string {
  return html.replace(PLACE, (_, number: string) => {
    const key = keys[Number(number)]!;
    const { formula, display } = formulaOfKey(key);
    return drawn.get(key) ?? formulaInner(formula, display);
  });
}

function formulaInner(formula: string, display: boolean): string {
  const dollars = display ? '$$' : '$';
  return typesetFormula(formula, display) ?? escapeHtml(dollars + formula + dollars);
}

/** A display (`tw-md-math-block`) or inline (`tw-md-math-inline`) formula as HTML. */
export function formulaHtml(formula: string, display: boolean): string {
  const className = display ? 'tw-md-math-block' : 'tw-md-math-inline';
  if (places) {
    const key = formulaKey(formula, display);
    let number = places.get(key);
    if (number === undefined) {
      number = places.size;
      places.set(key, number);
    }
    return element('span', { class: className }, `<!--tw-formula:${number}-->`);
  }
  return element('span', { class: className }, formulaInner(formula, display));
}
