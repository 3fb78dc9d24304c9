// Formulas between dollar signs, found by one pass over a text: a backslash escapes the next
// character, `$$` opens display mathematics up to the next `$$`, a single `$` opens an inline
// formula up to the next `$` not followed by `$` on the same line; code spans are skipped.

export interface FoundFormula {
  /** Offsets of the opening and closing dollar signs (the formula is between them). */
  from: number;
  to: number;
  formula: string;
  display: boolean;
}

/** Scans `text`; `skip(offset)` gives the end of an excluded region (a code block) starting there, or -1. */
export function scanMath(text: string, skip: (offset: number) => number = () => -1): FoundFormula[] {
  const found: FoundFormula[] = [];
  let i = 0;
  while (i < text.length) {
    const skipTo = text[i - 1] === undefined || text[i - 1] === '\n' ? skip(i) : -1;
    if (skipTo > i) {
      i = skipTo;
      continue;
    }
    const char = text[i];
    if (char === '\\') {
      i += 2;
      continue;
    }
    if (char === '`') {
      let run = 1;
      while (text[i + run] === '`') {
        run++;
      }
      const fence = '`'.repeat(run);
      let close = text.indexOf(fence, i + run);
      while (close >= 0 && text[close + run] === '`') {
        close = text.indexOf(fence, close + run + 1);
      }
      i = close >= 0 ? close + run : i + run;
      continue;
    }
    if (char !== '$') {
      i++;
      continue;
    }
    if (text[i + 1] === '$') {
      const close = text.indexOf('$$', i + 2);
      if (close < 0) {
        return found;
      }
      const formula = text.slice(i + 2, close);
      if (formula.trim() !== '') {
        found.push({ from: i, to: close + 2, formula, display: true });
      }
      i = close + 2;
      continue;
    }
    let close = -1;
    for (let j = i + 1; j < text.length && text[j] !== '\n'; j++) {
      if (text[j] === '\\') {
        j++;
      } else if (text[j] === '$') {
        if (text[j + 1] !== '$') {
          close = j;
        }
        break;
      }
    }
    if (close < 0) {
      i++;
      continue;
    }
    const formula = text.slice(i + 1, close);
    if (formula.trim() !== '') {
      found.push({ from: i, to: close + 1, formula, display: false });
    }
    i = close + 1;
  }
  return found;
}
