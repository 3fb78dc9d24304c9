// Which files count as pictures for insertion, and reading one as a data URL.

export const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'gif', 'webp', 'bmp', 'svg'] as const;
export const IMAGE_TYPES = ['image/png', 'image/jpeg', 'image/gif', 'image/webp', 'image/bmp', 'image/x-bmp', 'image/x-ms-bmp', 'image/svg+xml'];
// Types a system gives a file it does not recognise.
const UNKNOWN_TYPES = ['', 'application/octet-stream'];

/** The largest picture stored in a note, in bytes. */
export const MAX_IMAGE_BYTES = 20 * 1024 * 1024;

/** The file input's `accept` list. */
export const IMAGE_ACCEPT = [...IMAGE_EXTENSIONS.map((extension) => `.${extension}`), ...IMAGE_TYPES].join(',');

/** The refusal of a file that is no accepted picture. */
export const NOT_AN_IMAGE = '请选择 PNG、JPG/JPEG、GIF、WebP、BMP 或 SVG 图片';

function extensionOf(name: string): string {
  const base = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
  const dot = base.lastIndexOf('.');
  return dot <= 0 ? '' : base.slice(dot + 1).toLowerCase();
}

/** Whether a file name or path ends in one of the picture extensions (any case). */
export function hasImageExtension(name: string): boolean {
  return (IMAGE_EXTENSIONS as readonly string[]).includes(extensionOf(name));
}

/** A file's name without its directory and extension: the label it gives an inserted picture. */
export function fileStem(name: string): string {
  const base = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
  const dot = base.lastIndexOf('.');
  return dot <= 0 ? base : base.slice(0, dot);
}

/** Whether a picked file is a picture: a picture extension, and a picture type or none known. */
export function isPictureFile(file: { name: string; type: string }): boolean {
  const type = file.type.toLowerCase();
  return hasImageExtension(file.name) && (IMAGE_TYPES.includes(type) || UNKNOWN_TYPES.includes(type));
}

/** The refusal for a file picked in the insert-image dialog, or null when it is accepted. */
export function pickedFileProblem(file: { name: string; type: string; size: number }): string | null {
  if (!isPictureFile(file)) {
    return NOT_AN_IMAGE;
  }
  return file.size > MAX_IMAGE_BYTES ? '图片不能超过 20 MB' : null;
}

/** Whether a typed address is a web address (http or https, any case) the core can download. */
export function isWebImageAddress(text: string): boolean {
  return /^https?:\/\//i.test(text);
}

/** The file's content as a data URL; rejects with `failure` when it cannot be read. */
export function readAsDataUrl(file: Blob, failure: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error(failure)));
    reader.onerror = () => reject(new Error(failure));
    reader.readAsDataURL(file);
  });
}
