// Turning an uploaded picture into the stored logo: checked, decoded, scaled down and encoded as
// a PNG data URL.
import { checkLogoFile, logoSize } from './logo-file';

function decode(file: File): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(file);
  const image = new Image();
  image.src = url;
  return image.decode().then(
    () => {
      URL.revokeObjectURL(url);
      return image;
    },
    () => {
      URL.revokeObjectURL(url);
      throw new Error('图片无法读取');
    },
  );
}

/** The logo's PNG data URL; rejects with the refusal's source text. */
export async function prepareLogo(file: File): Promise<string> {
  checkLogoFile(file);
  const image = await decode(file);
  const size = logoSize(image.naturalWidth, image.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) {
    throw new Error('无法处理图片');
  }
  context.drawImage(image, 0, 0, size.width, size.height);
  return canvas.toDataURL('image/png');
}
