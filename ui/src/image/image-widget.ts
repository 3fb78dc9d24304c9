// The image widget of the live preview: stands for an image source and draws it with ImageView.
// Unchanged images keep their DOM, and a changed size or crop of the same picture is applied in
// place, so that a loaded picture never reloads while the note is edited.
import { type EditorView, WidgetType } from '@codemirror/view';
import type { ImageSource } from '../editor/preview-builder';
import { t } from '../i18n';
import { isNoteRelative, readImageAlt, resolveImageUrl } from '../render';
import { type ImagePicture, ImageView } from './image-view';

class ImageWidget extends WidgetType {
  constructor(readonly picture: ImagePicture) {
    super();
  }

  override eq(other: ImageWidget): boolean {
    const a = this.picture;
    const b = other.picture;
    return a.src === b.src && a.altText === b.altText && a.to - a.from === b.to - b.from && a.readOnly === b.readOnly;
  }

  toDOM(view: EditorView): HTMLElement {
    return new ImageView(this.picture, view).dom;
  }

  override updateDOM(dom: HTMLElement): boolean {
    const image = ImageView.of(dom);
    if (!image || image.src !== this.picture.src || image.readOnly !== this.picture.readOnly) {
      return false;
    }
    image.show(this.picture);
    return true;
  }

  override ignoreEvent(): boolean {
    return true;
  }
}

/** Where the editor's images are resolved from. */
export interface ImageWidgetContext {
  notePath: string | null;
  notebooksRoot: string | null;
  /** True while the notebooks root is being fetched: relative pictures wait for it. */
  rootPending: boolean;
  readOnly: boolean;
}

/** The live preview's image widget for an editor showing the note at `context.notePath`. */
export function imageWidgetFactory(context: ImageWidgetContext): (image: ImageSource) => WidgetType {
  const { notePath, notebooksRoot, rootPending, readOnly } = context;
  return (image) => {
    const waiting = rootPending && notePath !== null && isNoteRelative(image.url);
    return new ImageWidget({
      from: image.from,
      to: image.to,
      altText: image.alt,
      alt: readImageAlt(image.alt, ''),
      fallbackLabel: t('图片'),
      src: waiting ? null : resolveImageUrl(image.url, notePath, notebooksRoot),
      readOnly,
    });
  };
}
