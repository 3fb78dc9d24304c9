// Crop display: a cropped picture is shown by giving its frame the crop's aspect ratio and
// placing the whole picture inside, scaled and shifted so that only the crop shows.

/** A crop rectangle in fractions of the picture's natural width and height. */
export interface CropRect {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Where the picture sits inside its frame for a crop, in percent of the frame. */
export interface CropLayout {
  aspectRatio: number;
  width: number;
  height: number;
  left: number;
  top: number;
}

/** The frame's aspect ratio and the picture's placement for `crop` of a picture of natural size. */
export function cropLayout(naturalWidth: number, naturalHeight: number, crop: CropRect): CropLayout {
  return {
    aspectRatio: (naturalWidth * crop.w) / (naturalHeight * crop.h),
    width: 100 / crop.w,
    height: 100 / crop.h,
    left: (-100 * crop.x) / crop.w,
    top: (-100 * crop.y) / crop.h,
  };
}

/**
 * Shows `crop` of the picture in its frame (the frame clips). Without a crop, or before the
 * picture has loaded, the frame has no aspect ratio and the picture no extra style.
 */
export function applyCropDisplay(frame: HTMLElement, picture: HTMLImageElement, crop: CropRect | null): void {
  const loaded = picture.complete && picture.naturalWidth > 0 && picture.naturalHeight > 0;
  if (!crop || !loaded) {
    frame.style.removeProperty('aspect-ratio');
    for (const property of ['position', 'max-width', 'width', 'height', 'left', 'top']) {
      picture.style.removeProperty(property);
    }
    return;
  }
  const layout = cropLayout(picture.naturalWidth, picture.naturalHeight, crop);
  frame.style.aspectRatio = String(layout.aspectRatio);
  Object.assign(picture.style, {
    position: 'absolute',
    maxWidth: 'none',
    width: `${layout.width}%`,
    height: `${layout.height}%`,
    left: `${layout.left}%`,
    top: `${layout.top}%`,
  });
}
