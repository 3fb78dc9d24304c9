// The crop rectangle of the crop dialog: moving it, dragging its corners (freely or keeping a
// ratio), the centred rectangle of a ratio, and the stage the picture is shown on.
import type { CropRect } from '../render';
import type { ImageCorner } from './resize';

/** The smallest side of a crop, as a fraction of the picture's side. */
export const MIN_CROP_SIDE = 0.05;
export const WHOLE_PICTURE: CropRect = { x: 0, y: 0, w: 1, h: 1 };

/** Fixed ratios offered by the dialog (width ÷ height in pixels); `free` keeps none. */
export const CROP_RATIOS = ['free', '1', '1.7777778', '1.3333333'] as const;
export type CropRatioValue = (typeof CROP_RATIOS)[number];

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** The ratio of a selector value, or null for a free crop. */
export function cropRatio(value: CropRatioValue): number | null {
  return value === 'free' ? null : Number(value);
}

/** The rectangle moved by a fraction of the picture, kept inside it. */
export function moveCrop(rect: CropRect, dx: number, dy: number): CropRect {
  return { ...rect, x: clamp(rect.x + dx, 0, 1 - rect.w), y: clamp(rect.y + dy, 0, 1 - rect.h) };
}

/**
 * The rectangle after dragging `corner` by a fraction of the picture: the opposite corner stays.
 * Each side keeps at least the minimum; with a ratio (pixels, width ÷ height) the rectangle keeps
 * it, limited by the room on the dragged side. `pictureAspect` is the picture's width ÷ height.
 */
export function resizeCrop(
  rect: CropRect,
  corner: ImageCorner,
  dx: number,
  dy: number,
  ratio: number | null,
  pictureAspect: number,
): CropRect {
  const west = corner.endsWith('w');
  const north = corner.startsWith('n');
  const anchorX = west ? rect.x + rect.w : rect.x;
  const anchorY = north ? rect.y + rect.h : rect.y;
  const roomX = west ? anchorX : 1 - anchorX;
  const roomY = north ? anchorY : 1 - anchorY;
  let w = rect.w + (west ? -dx : dx);
  let h = rect.h + (north ? -dy : dy);
  if (ratio === null) {
    w = clamp(w, MIN_CROP_SIDE, roomX);
    h = clamp(h, MIN_CROP_SIDE, roomY);
  } else {
    // Width ÷ height in fractions of the picture.
    const k = ratio / pictureAspect;
    // The side dragged further decides the size.
    const byHeight = h * k;
    const wanted = Math.abs(w - rect.w) >= Math.abs(byHeight - rect.w) ? w : byHeight;
    w = Math.min(Math.min(roomX, roomY * k), Math.max(wanted, MIN_CROP_SIDE, MIN_CROP_SIDE * k));
    h = w / k;
  }
  return { x: west ? anchorX - w : anchorX, y: north ? anchorY - h : anchorY, w, h };
}

/** The largest centred rectangle of a ratio (pixels, width ÷ height). */
export function centredCrop(ratio: number, pictureAspect: number): CropRect {
  const k = ratio / pictureAspect;
  const w = k >= 1 ? 1 : k;
  const h = k >= 1 ? 1 / k : 1;
  return { x: (1 - w) / 2, y: (1 - h) / 2, w, h };
}

/** Whether the rectangle is the whole picture, as written with five decimals. */
export function isWholePicture(rect: CropRect): boolean {
  const near = (a: number, b: number) => Math.abs(a - b) < 0.000005;
  return near(rect.x, 0) && near(rect.y, 0) && near(rect.w, 1) && near(rect.h, 1);
}

/** The stage's width in pixels for a picture of `aspect` in a viewport. */
export function cropStageWidth(aspect: number, viewport: { width: number; height: number }): number {
  return Math.max(0, Math.min(680, viewport.width - 80, viewport.height * 0.55 * aspect));
}
