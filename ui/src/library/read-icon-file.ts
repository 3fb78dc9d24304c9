// Reading an uploaded icon picture into the data URL that is stored as the icon: a picture larger
// than icons are drawn is redrawn smaller first.
import { planIcon, redrawTypes, shortestDataUrl } from './icon-size';

const ICO_TYPE = 'image/x-icon';

/** Whether the file is a picture: by its type, or by the .ico name some systems leave untyped. */
export function isIconPicture(file: { name: string; type: string }): boolean {
  return file.type.startsWith('image/') || file.name.toLowerCase().endsWith('.ico');
}

/**
 * The data URL to store for a file read as `dataUrl`: an untyped .ico gets its picture type, so
 * that it is still recognised as a picture; null for a result that is no data URL.
 */
export function iconDataUrl(dataUrl: unknown, file: { name: string; type: string }): string | null {
  if (typeof dataUrl !== 'string' || !dataUrl.startsWith('data:')) {
    return null;
  }
  if (file.type === '' && file.name.toLowerCase().endsWith('.ico')) {
    return `data:${ICO_TYPE}${dataUrl.slice(dataUrl.indexOf(';'))}`;
  }
  return dataUrl;
}

function readDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = iconDataUrl(reader.result, file);
      if (url === null) {
        reject(new Error('unreadable'));
      } else {
        resolve(url);
      }
    };
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsDataURL(file);
  });
}

async function decodePicture(dataUrl: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = dataUrl;
  await image.decode();
  return image;
}

/** The picture drawn at `size`, in the shortest of the encodings that may suit it. */
function redraw(image: HTMLImageElement, size: { width: number; height: number }, type: string): string {
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) {
    throw new Error('unreadable');
  }
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, size.width, size.height);
  return shortestDataUrl(redrawTypes(type).map((encoding) => canvas.toDataURL(encoding)));
}

/**
 * The icon to store for the file, as a base-64 data URL: the file itself when it is small enough,
 * else the picture redrawn to at most 128 pixels a side; rejects for anything but a readable
 * picture.
 */
export async function readIconFile(file: File): Promise<string> {
  if (!isIconPicture(file)) {
    throw new Error('not a picture');
  }
  const original = await readDataUrl(file);
  const image = await decodePicture(original);
  const plan = planIcon(original.length, image.naturalWidth, image.naturalHeight);
  // A picture that cannot be redrawn goes as it is: the core refuses one too long, with its message.
  return plan === 'keep' || plan === null ? original : redraw(image, plan, file.type);
}
