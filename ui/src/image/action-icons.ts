// Line icons of the image widget's action buttons, drawn as SVG elements.

const SVG = 'http://www.w3.org/2000/svg';

const PATHS = {
  // Two crossed corner brackets.
  crop: ['M6 2v14a2 2 0 0 0 2 2h14', 'M18 22V8a2 2 0 0 0-2-2H2'],
  // A circular arrow back to the start.
  reset: ['M3 12a9 9 0 1 0 3-6.7', 'M3 4v5h5'],
} as const;

export type ActionIcon = keyof typeof PATHS;

/** An icon of 16 × 16 pixels in the current text colour, hidden from assistive technology. */
export function actionIcon(name: ActionIcon): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', '16');
  svg.setAttribute('height', '16');
  svg.setAttribute('fill', 'none');
  svg.setAttribute('stroke', 'currentColor');
  svg.setAttribute('stroke-width', '1.8');
  svg.setAttribute('stroke-linecap', 'round');
  svg.setAttribute('stroke-linejoin', 'round');
  svg.setAttribute('aria-hidden', 'true');
  for (const d of PATHS[name]) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    svg.append(path);
  }
  return svg;
}
