// The checks of an uploaded logo picture and the size it is stored at.

/** Picture formats the interface accepts for images: by file extension and by type. */
const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp', 'svg'];
const IMAGE_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/bmp', 'image/x-bmp', 'image/x-ms-bmp', 'image/svg+xml'];
/** Types a system may give a picture it does not recognise. */
const UNKNOWN_TYPES = ['', 'application/octet-stream'];

export const LOGO_MAX_BYTES = 5 * 1024 * 1024;
/** The stored logo's larger side at most, in pixels. */
export const LOGO_MAX_SIDE = 256;

/** The `accept` list of the logo's file input. */
export const LOGO_ACCEPT = [...IMAGE_EXTENSIONS.map((extension) => `.${extension}`), ...IMAGE_TYPES].join(',');

/** Throws the refusal for a file that is no accepted picture or is too large. */
export function checkLogoFile(file: { name: string; type: string; size: number }): void {
  const dot = file.name.lastIndexOf('.');
  const extension = dot < 0 ? '' : file.name.slice(dot + 1).toLowerCase();
  const type = file.type.toLowerCase();
  if (!IMAGE_EXTENSIONS.includes(extension) || !(IMAGE_TYPES.includes(type) || UNKNOWN_TYPES.includes(type))) {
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
