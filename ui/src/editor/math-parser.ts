// The Markdown inline parser for formulas: `$$`…`$$` becomes a `DisplayMath` node and `$`…`$` an
// `InlineMath` node, by the rules of the formula scan. Both are leaves, so TeX source such as
// `x\,dx` or `a*b*c` is never read as Markdown escapes or emphasis, and carries no style tag.
import type { InlineContext, MarkdownConfig } from '@lezer/markdown';

const DOLLAR = 36;
const BACKSLASH = 92;
const NEWLINE = 10;

function blank(cx: InlineContext, from: number, to: number): boolean {
  return cx.slice(from, to).trim() === '';
}

/** The end of the display formula opened at `pos` (after its closing `$$`), or -1. */
function displayEnd(cx: InlineContext, pos: number): number {
  for (let i = pos + 2; i + 1 < cx.end; i++) {
    if (cx.char(i) === DOLLAR && cx.char(i + 1) === DOLLAR) {
      return blank(cx, pos + 2, i) ? -1 : i + 2;
    }
  }
  return -1;
}

/** The end of the inline formula opened at `pos` (after its closing `$`), or -1. */
function inlineEnd(cx: InlineContext, pos: number): number {
  for (let i = pos + 1; i < cx.end && cx.char(i) !== NEWLINE; i++) {
    const char = cx.char(i);
    if (char === BACKSLASH) {
      i++;
    } else if (char === DOLLAR) {
      return cx.char(i + 1) === DOLLAR || blank(cx, pos + 1, i) ? -1 : i + 1;
    }
  }
  return -1;
}

export const mathParser: MarkdownConfig = {
  defineNodes: ['DisplayMath', 'InlineMath'],
  parseInline: [
    {
      name: 'Math',
      before: 'Emphasis',
      parse(cx, next, pos) {
        if (next !== DOLLAR) {
          return -1;
        }
        const display = cx.char(pos + 1) === DOLLAR;
        const end = display ? displayEnd(cx, pos) : inlineEnd(cx, pos);
        return end < 0 ? -1 : cx.addElement(cx.elt(display ? 'DisplayMath' : 'InlineMath', pos, end));
      },
    },
  ],
};
