// How large a stored icon picture may be: icons are drawn at most 28 px wide, so 128 px on the
// longer side stays sharp on any screen, and every listing carries the picture to the page.

/** The longer side of a stored icon picture at most, in pixels. */
export const ICON_MAX_SIDE = 128;

/** The longest icon the core stores, in characters of its data URL (the core refuses longer). */
export const ICON_MAX_LENGTH = 128 * 1024;

/**
 * What becomes of an uploaded picture of `width` × `height` (0 when it has no size of its own,
 * as some SVG files) read as a data URL of `length` characters: 'keep' stores it as it is; a size
 * redraws it at that size, scaled down to fit 128 pixels (each side rounded, at least 1); null
 * when it can be neither (no size to redraw it at, and too long to keep).
 */
export function planIcon(length: number, width: number, height: number): 'keep' | { width: number; height: number } | null {
  if (!(width > 0) || !(height > 0)) {
    return length <= ICON_MAX_LENGTH ? 'keep' : null;
  }
  if (Math.max(width, height) <= ICON_MAX_SIDE && length <= ICON_MAX_LENGTH) {
    return 'keep';
  }
  const scale = Math.min(1, ICON_MAX_SIDE / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/**
 * The types to encode a redrawn picture in: PNG, and the original's own type where a canvas can
 * write it and it may come out smaller (photographs).
 */
export function redrawTypes(originalType: string): string[] {
  const type = originalType.toLowerCase();
  return type === 'image/jpeg' || type === 'image/webp' ? ['image/png', type] : ['image/png'];
}

/** The shortest of the encoded data URLs; a canvas that cannot write a type gives PNG instead. */
export function shortestDataUrl(encoded: readonly string[]): string {
  return encoded.reduce((best, next) => (next.length < best.length ? next : best));
}
