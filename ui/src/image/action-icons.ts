// Line icons of the image widget's action buttons, drawn as SVG elements.
import { lineIconElement } from '../shell/line-icon';

const PATHS = {
  // Two crossed corner brackets.
  crop: ['M6 2v14a2 2 0 0 0 2 2h14', 'M18 22V8a2 2 0 0 0-2-2H2'],
  // A circular arrow back to the start.
  reset: ['M3 12a9 9 0 1 0 3-6.7', 'M3 4v5h5'],
} as const;

export type ActionIcon = keyof typeof PATHS;

/** An icon of 16 × 16 pixels in the current text colour, hidden from assistive technology. */
export function actionIcon(name: ActionIcon): SVGSVGElement {
  return lineIconElement(PATHS[name], { strokeWidth: 1.8, size: 16 });
}
