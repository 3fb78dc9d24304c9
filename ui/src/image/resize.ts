// The width a corner handle drag gives a picture: the pointer's travel projected on the
// picture's diagonal, so that the corner follows the pointer while the aspect ratio stays.
import { MIN_IMAGE_WIDTH } from '../render';

export type ImageCorner = 'nw' | 'ne' | 'sw' | 'se';

export const IMAGE_CORNERS: readonly ImageCorner[] = ['nw', 'ne', 'sw', 'se'];

export interface ResizeDrag {
  corner: ImageCorner;
  /** The frame's width when the drag started. */
  startWidth: number;
  /** Width ÷ height of the frame. */
  aspect: number;
  dx: number;
  dy: number;
  /** The editor's content width, the largest width allowed. */
  contentWidth: number;
}

/** The new width, rounded, between 40 pixels and the content width. */
export function resizedWidth({ corner, startWidth, aspect, dx, dy, contentWidth }: ResizeDrag): number {
  const x = corner.endsWith('w') ? -dx : dx;
  const y = corner.startsWith('n') ? -dy : dy;
  const grown = startWidth + (x + y / aspect) / (1 + 1 / (aspect * aspect));
  return Math.round(Math.min(contentWidth, Math.max(MIN_IMAGE_WIDTH, grown)));
}
