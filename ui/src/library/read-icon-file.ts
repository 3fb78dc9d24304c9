// Reading an uploaded icon picture into the data URL that is stored as the icon.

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

/** The file as a base-64 data URL; rejects for anything but a readable picture. */
export function readIconFile(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    if (!isIconPicture(file)) {
      reject(new Error('not a picture'));
      return;
    }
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
