// Line icons for elements built outside React (editor widgets): a 24 × 24 outline drawing in the
// current text colour, hidden from assistive technology like the `Icon` component's glyphs.

const SVG = 'http://www.w3.org/2000/svg';

export interface LineIconOptions {
  strokeWidth: number;
  /** Width and height in pixels; without it the style sheet sizes the icon. */
  size?: number;
  className?: string;
}

/** An outline SVG element drawing `paths` with round caps and joins. */
export function lineIconElement(paths: readonly string[], options: LineIconOptions): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  if (options.size !== undefined) {
    svg.setAttribute('width', String(options.size));
    svg.setAttribute('height', String(options.size));
  }
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', String(options.strokeWidth));
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  if (options.className) {
    svg.setAttribute('class', options.className);
  }
  svg.setAttribute('aria-hidden', 'true');
  for (const d of paths) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  return svg;
}
