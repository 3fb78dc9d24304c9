// The checks of an uploaded logo picture and the size it is stored at.
import { IMAGE_ACCEPT, isPictureFile } from '../image/image-files';

export const LOGO_MAX_BYTES = 5 * 1024 * 1024;
/** The stored logo's larger side at most, in pixels. */
export const LOGO_MAX_SIDE = 256;

/** The `accept` list of the logo's file input: the pictures notes accept. */
export const LOGO_ACCEPT = IMAGE_ACCEPT;

/** Throws the refusal for a file that is no accepted picture or is too large. */
export function checkLogoFile(file: { name: string; type: string; size: number }): void {
  if (!isPictureFile(file)) {
    throw new Error('请选择常规图片格式');
  }
  if (file.size > LOGO_MAX_BYTES) {
    throw new Error('Logo 图片不能超过 5 MB');
  }
}

/** The stored size: scaled down to fit 256 pixels, never up, each side rounded and at least 1. */
export function logoSize(width: number, height: number): { width: number; height: number } {
  if (!(width > 0) || !(height > 0)) {
    throw new Error('图片无法读取');
  }
  const scale = Math.min(1, LOGO_MAX_SIDE / Math.max(width, height));
  return {
    width: Math.max(1, Math.round(width * scale)),
    height: Math.max(1, Math.round(height * scale)),
  };
}
