// The image alt-text format: the label, then optionally `|` + width in pixels, then optionally
// `|crop=x,y,w,h` in fractions of the natural size. The note stays plain Markdown.
import type { CropRect } from './crop-display';

export interface ImageAlt {
  label: string;
  /** Display width in pixels, or null for the natural width (limited by the editor). */
  width: number | null;
  crop: CropRect | null;
}

/** The label written when there is none. */
export const DEFAULT_IMAGE_LABEL = '图片';
export const MIN_IMAGE_WIDTH = 40;

const CROP_PART = /\|crop=([^|]*)$/;
const WIDTH_PART = /\|(\d{1,5})(?:px)?$/;
// The slack allowed for rounding at the right and bottom edges.
const EDGE = 1.001;

/** A crop rectangle when the four values are usable, else null. */
export function validCrop(x: number, y: number, w: number, h: number): CropRect | null {
  const finite = [x, y, w, h].every(Number.isFinite);
  return finite && x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= EDGE && y + h <= EDGE ? { x, y, w, h } : null;
}

function parseCrop(text: string): CropRect | null {
  const parts = text.split(',');
  if (parts.length !== 4 || parts.some((part) => part.trim() === '')) {
    return null;
  }
  const [x, y, w, h] = parts.map(Number) as [number, number, number, number];
  return validCrop(x, y, w, h);
}

/** Reads an alt text; an empty label becomes `fallback`. */
export function readImageAlt(alt: string, fallback = DEFAULT_IMAGE_LABEL): ImageAlt {
  let rest = alt;
  let crop: CropRect | null = null;
  const cropPart = CROP_PART.exec(rest);
  if (cropPart) {
    crop = parseCrop(cropPart[1]!);
    rest = rest.slice(0, cropPart.index);
  }
  let width: number | null = null;
  const widthPart = WIDTH_PART.exec(rest);
  if (widthPart) {
    width = Math.max(MIN_IMAGE_WIDTH, Number(widthPart[1]));
    rest = rest.slice(0, widthPart.index);
  }
  return { label: rest.trim() || fallback, width, crop };
}

/** A label safe inside the brackets of an image: no brackets, line breaks or bars. */
export function imageLabel(text: string): string {
  return text.replace(/[[\]\r\n|]/g, ' ').trim() || DEFAULT_IMAGE_LABEL;
}

function fraction(value: number): string {
  return String(Number(value.toFixed(5)));
}

/** Writes an alt text: label, rounded width, crop values rounded to five decimals. */
export function writeImageAlt(alt: ImageAlt): string {
  let text = imageLabel(alt.label);
  if (alt.width !== null) {
    text += `|${Math.round(alt.width)}`;
  }
  if (alt.crop) {
    const { x, y, w, h } = alt.crop;
    text += `|crop=${[x, y, w, h].map(fraction).join(',')}`;
  }
  return text;
}
