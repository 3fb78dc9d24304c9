// Formulas drawn for print. KaTeX builds a formula from dozens of nested, relatively positioned
// boxes; a browser prints a long note full of them slowly, page after page walking them all.
// Here each distinct formula is typeset once off-screen, measured, and redrawn without any
// positioned box: the same glyphs in the same fonts at the same places. A formula holding
// anything the drawing cannot copy keeps KaTeX's HTML.
import { formulaOfKey, typesetFormula } from './formula';
import { type DrawnPiece, formulaPartMarkup, type PieceBox, type PieceFont } from './formula-part-markup';

// Formula text that inherits the surrounding colour is measured in this one.
const INHERITED_COLOR = 'rgb(1, 2, 3)';
const TRANSPARENT = 'rgba(0, 0, 0, 0)';
const SIDES = ['Top', 'Right', 'Bottom', 'Left'] as const;

class Undrawable extends Error {}

interface Part {
  element: HTMLElement;
  marker: HTMLElement;
  markup: string;
}

function relative(rect: DOMRect, origin: DOMRect): PieceBox {
  return { x: rect.left - origin.left, y: rect.top - origin.top, width: rect.width, height: rect.height };
}

const paint = (color: string) => (color === INHERITED_COLOR ? 'currentColor' : color);

function fontOf(style: CSSStyleDeclaration): PieceFont {
  return {
    style: style.fontStyle,
    weight: style.fontWeight,
    smallCaps: style.fontVariantCaps === 'small-caps',
    size: parseFloat(style.fontSize),
    family: style.fontFamily,
  };
}

// The box of the nearest ancestor inside the part that cuts what overflows it, else the part's.
function clipBox(picture: Element, part: HTMLElement, origin: DOMRect): PieceBox {
  for (let node = picture.parentElement; node && node !== part; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
      return relative(node.getBoundingClientRect(), origin);
    }
  }
  return relative(origin, origin);
}

function boxPieces(node: HTMLElement, origin: DOMRect, pieces: DrawnPiece[]): void {
  const style = getComputedStyle(node);
  const rect = relative(node.getBoundingClientRect(), origin);
  if (style.backgroundColor !== TRANSPARENT && style.backgroundImage === 'none') {
    pieces.push({ kind: 'rect', color: paint(style.backgroundColor), ...rect });
  } else if (style.backgroundImage !== 'none') {
    throw new Undrawable();
  }
  for (const side of SIDES) {
    const width = parseFloat(style.getPropertyValue(`border-${side.toLowerCase()}-width`));
    const kind = style.getPropertyValue(`border-${side.toLowerCase()}-style`);
    if (!width || kind === 'none' || kind === 'hidden') {
      continue;
    }
    if (kind !== 'solid') {
      throw new Undrawable();
    }
    const color = paint(style.getPropertyValue(`border-${side.toLowerCase()}-color`));
    const edge =
      side === 'Top'
        ? { x: rect.x, y: rect.y, width: rect.width, height: width }
        : side === 'Bottom'
          ? { x: rect.x, y: rect.y + rect.height - width, width: rect.width, height: width }
          : side === 'Left'
            ? { x: rect.x, y: rect.y, width, height: rect.height }
            : { x: rect.x + rect.width - width, y: rect.y, width, height: rect.height };
    pieces.push({ kind: 'rect', color, ...edge });
  }
}

function partPieces(part: HTMLElement, origin: DOMRect): DrawnPiece[] {
  const pieces: DrawnPiece[] = [];
  const range = document.createRange();
  const visit = (node: Node): void => {
    if (node instanceof Text) {
      if (!/[^\s\u200b]/.test(node.data)) {
        return;
      }
      const style = getComputedStyle(node.parentElement!);
      range.selectNodeContents(node);
      const rects = range.getClientRects();
      if (rects.length !== 1) {
        throw new Undrawable();
      }
      if (style.color === TRANSPARENT) {
        return;
      }
      pieces.push({ kind: 'text', ...relative(rects[0]!, origin), font: fontOf(style), color: paint(style.color), text: node.data });
    } else if (node instanceof SVGSVGElement) {
      const box = relative(node.getBoundingClientRect(), origin);
      pieces.push({
        kind: 'picture',
        ...box,
        clip: clipBox(node, part, origin),
        viewBox: node.getAttribute('viewBox'),
        aspect: node.getAttribute('preserveAspectRatio'),
        color: paint(getComputedStyle(node).color),
        inner: node.innerHTML,
      });
    } else if (node instanceof HTMLSpanElement || node instanceof HTMLAnchorElement) {
      if (node !== part) {
        boxPieces(node, origin, pieces);
      }
      node.childNodes.forEach(visit);
    } else if (node instanceof Element) {
      throw new Undrawable();
    }
  };
  visit(part);
  return pieces;
}

// An inline formula needs none of KaTeX's wrappers once its parts are drawn (every box saved
// counts, page after page): the parts alone, carrying the size KaTeX's wrapper gave them.
function inlineDrawing(wrapper: Element, scale: number): string {
  const html = wrapper.querySelector('.katex-html');
  const parts = Array.from(html?.children ?? []);
  if (parts.length === 0 || parts.some((part) => !part.classList.contains('tw-md-math-drawing'))) {
    return wrapper.innerHTML;
  }
  const size = `${Math.round(scale * 10000) / 10000}em`;
  return parts
    .map((part) => {
      (part as HTMLElement).style.fontSize = size;
      return part.outerHTML;
    })
    .join('');
}

/**
 * Draws the formulas named by `keys` (see `formulaKey`) as KaTeX would show them at
 * `fontSize` pixels, measuring them inside `host`; answers the HTML to use for each formula it
 * could draw.
 */
export function drawFormulas(keys: readonly string[], host: HTMLElement, fontSize: number): Map<string, string> {
  const drawn = new Map<string, string>();
  const typeset = keys.flatMap((key) => {
    const { formula, display } = formulaOfKey(key);
    const html = typesetFormula(formula, display);
    return html === null ? [] : [{ key, html }];
  });
  if (typeset.length === 0) {
    return drawn;
  }
  const stage = document.createElement('div');
  stage.style.cssText = `position:absolute;left:0;top:0;visibility:hidden;white-space:nowrap;font-size:${fontSize}px;color:${INHERITED_COLOR}`;
  stage.innerHTML = typeset.map(({ html }) => `<div>${html}</div>`).join('');
  host.append(stage);
  try {
    // Markers first, then every measurement, then every change: the layout is computed once.
    const formulas = Array.from(stage.children, (wrapper, index) => {
      const parts: Part[] = Array.from(wrapper.querySelectorAll<HTMLElement>('.katex-html > .base'), (element) => {
        const marker = document.createElement('span');
        marker.style.cssText = 'display:inline-block;width:0;height:0';
        element.before(marker);
        return { element, marker, markup: '' };
      });
      const { key } = typeset[index]!;
      return { key, inline: !formulaOfKey(key).display, wrapper, parts, drawable: parts.length > 0, scale: 1 };
    });
    for (const formula of formulas) {
      const katex = formula.wrapper.querySelector('.katex');
      const emPx = katex ? parseFloat(getComputedStyle(katex).fontSize) : 0;
      formula.scale = emPx / fontSize;
      try {
        // An equation number hangs at the line's end by its own rules; such formulas stay as they are.
        if (!emPx || formula.wrapper.querySelector('.katex-html > .tag')) {
          throw new Undrawable();
        }
        for (const part of formula.parts) {
          const origin = part.element.getBoundingClientRect();
          const baseline = part.marker.getBoundingClientRect().bottom;
          const box = { width: origin.width, height: origin.height, depth: origin.bottom - baseline };
          part.markup = formulaPartMarkup(box, partPieces(part.element, origin), emPx);
        }
      } catch (error) {
        if (!(error instanceof Undrawable)) {
          throw error;
        }
        formula.drawable = false;
      }
    }
    for (const formula of formulas.filter((each) => each.drawable)) {
      for (const part of formula.parts) {
        part.marker.remove();
        part.element.outerHTML = part.markup;
      }
      drawn.set(formula.key, formula.inline ? inlineDrawing(formula.wrapper, formula.scale) : formula.wrapper.innerHTML);
    }
  } finally {
    stage.remove();
  }
  return drawn;
}
