// The DOM of the image widget and what the user does with it: the picture (pressing it selects
// its source), the error line, the crop and reset buttons, and the four resize handles.
import type { EditorView } from '@codemirror/view';
import { t } from '../i18n';
import { applyCropDisplay, type ImageAlt } from '../render';
import { type ActionIcon, actionIcon } from './action-icons';
import { altRewrite } from './alt-rewrite';
import { openCropDialog } from './CropDialog';
import { IMAGE_CORNERS, type ImageCorner, resizedWidth } from './resize';

/** What the widget draws: the source's range when built, its alt text, and the address to load. */
export interface ImagePicture {
  from: number;
  to: number;
  /** The alt text as written, and as read. */
  altText: string;
  alt: ImageAlt;
  /** The label shown when the alt text has none. */
  fallbackLabel: string;
  /** Null while the address cannot be known yet (the notebooks root is being fetched). */
  src: string | null;
  readOnly: boolean;
}

const views = new WeakMap<HTMLElement, ImageView>();

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  return node;
}

/** The width a picture may take on its line. */
function lineWidth(view: EditorView, dom: HTMLElement): number {
  const line = dom.closest<HTMLElement>('.cm-line') ?? view.contentDOM;
  const style = getComputedStyle(line);
  return Math.max(0, line.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
}

/** One drawn image; kept across redraws while the picture's address stays the same. */
export class ImageView {
  readonly dom = element('span', 'cm-lp-image-wrap');
  private readonly frame = element('span', 'tw-image-frame');
  private readonly img = element('img', 'cm-lp-image');
  private readonly dimensions = element('span', 'tw-image-dimensions');
  /** The source text the picture stands for, as it was when drawn. */
  private raw = '';

  constructor(
    private picture: ImagePicture,
    private readonly view: EditorView,
  ) {
    views.set(this.dom, this);
    this.img.draggable = false;
    this.img.decoding = 'async';
    this.img.addEventListener('load', () => {
      this.dom.classList.remove('is-error');
      this.layout();
    });
    this.img.addEventListener('error', () => {
      if (this.img.getAttribute('src')) {
        this.dom.classList.add('is-error');
      }
    });
    this.frame.addEventListener('mousedown', (event) => this.press(event));
    this.frame.append(this.img);
    const error = element('span', 'tw-image-error');
    error.textContent = t('图片无法加载，请检查附件或图片地址');
    this.dom.append(this.frame, error);
    if (!picture.readOnly) {
      const actions = element('span', 'tw-image-actions');
      actions.append(
        this.button('crop', t('裁剪图片'), () => void this.crop()),
        this.button('reset', t('恢复原图'), () => this.write({ ...this.picture.alt, width: null, crop: null })),
      );
      this.dom.append(actions, this.dimensions, ...IMAGE_CORNERS.map((corner) => this.handle(corner)));
    }
    this.show(picture);
  }

  /** The view drawing `dom`, if it is an image widget's. */
  static of(dom: HTMLElement): ImageView | undefined {
    return views.get(dom);
  }

  /** The address the picture loads from. */
  get src(): string | null {
    return this.picture.src;
  }

  get readOnly(): boolean {
    return this.picture.readOnly;
  }

  /** The length of the source the picture stands for. */
  get length(): number {
    return this.raw.length;
  }

  /** Takes a new description of the same picture: label, size and crop change in place. */
  show(picture: ImagePicture): void {
    this.picture = picture;
    this.raw = this.view.state.sliceDoc(picture.from, picture.to);
    this.img.alt = picture.alt.label || picture.fallbackLabel;
    if (picture.src !== null && this.img.getAttribute('src') !== picture.src) {
      this.img.src = picture.src;
    }
    this.layout();
  }

  private layout(): void {
    const { width, crop } = this.picture.alt;
    const loaded = this.img.complete && this.img.naturalWidth > 0;
    if (width !== null) {
      this.dom.style.width = `${width}px`;
    } else if (loaded) {
      this.dom.style.width = `${Math.min(this.img.naturalWidth, lineWidth(this.view, this.dom))}px`;
    } else {
      this.dom.style.removeProperty('width');
    }
    applyCropDisplay(this.frame, this.img, crop);
  }

  private button(icon: ActionIcon, label: string, run: () => void): HTMLButtonElement {
    const button = element('button', 'tw-media-icon');
    button.type = 'button';
    button.title = label;
    button.setAttribute('aria-label', label);
    button.append(actionIcon(icon));
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', (event) => {
      event.preventDefault();
      run();
    });
    return button;
  }

  /** Where the source starts now, if the widget is still in the editor. */
  private position(): number | null {
    return this.dom.isConnected ? this.view.posAtDOM(this.dom) : null;
  }

  /** Pressing the picture selects its whole source. */
  private press(event: MouseEvent): void {
    const from = this.position();
    if (event.button !== 0 || from === null) {
      return;
    }
    event.preventDefault();
    this.view.dispatch({ selection: { anchor: from, head: from + this.raw.length }, userEvent: 'select.pointer' });
    this.view.focus();
  }

  /** Rewrites the alt text when the source is still there; false when it is not. */
  private write(alt: ImageAlt): boolean {
    const from = this.position();
    const spec = from === null || this.view.state.readOnly ? null : altRewrite(this.view.state, from, this.raw, alt);
    if (!spec) {
      return false;
    }
    this.view.dispatch(spec, { effects: this.view.scrollSnapshot() });
    this.view.focus();
    return true;
  }

  private async crop(): Promise<void> {
    if (this.picture.src === null) {
      return;
    }
    const crop = await openCropDialog(this.picture.src, this.picture.alt.crop);
    if (crop !== undefined) {
      this.write({ ...this.picture.alt, crop });
    }
  }

  private handle(corner: ImageCorner): HTMLElement {
    const handle = element('span', `cm-lp-image-resize tw-image-handle-${corner}`);
    handle.addEventListener('mousedown', (event) => event.preventDefault());
    handle.addEventListener('pointerdown', (event) => this.resize(event, handle, corner));
    return handle;
  }

  private resize(event: PointerEvent, handle: HTMLElement, corner: ImageCorner): void {
    const box = this.frame.getBoundingClientRect();
    if (event.button !== 0 || box.width === 0 || box.height === 0) {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    handle.setPointerCapture(event.pointerId);
    const start = { x: event.clientX, y: event.clientY, width: box.width, aspect: box.width / box.height };
    const oldWidth = this.dom.style.width;
    const contentWidth = lineWidth(this.view, this.dom);
    let width: number | null = null;
    this.dom.classList.add('is-resizing');
    const move = (moved: PointerEvent) => {
      width = resizedWidth({
        corner,
        startWidth: start.width,
        aspect: start.aspect,
        dx: moved.clientX - start.x,
        dy: moved.clientY - start.y,
        contentWidth,
      });
      this.dom.style.width = `${width}px`;
      this.dimensions.textContent = `${width} × ${Math.round(width / start.aspect)}`;
    };
    const finish = (commit: boolean) => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', release);
      handle.removeEventListener('pointercancel', cancel);
      document.removeEventListener('keydown', escape, true);
      this.dom.classList.remove('is-resizing');
      if (!(commit && width !== null && this.write({ ...this.picture.alt, width }))) {
        this.dom.style.width = oldWidth;
      }
    };
    const release = () => finish(true);
    const cancel = () => finish(false);
    const escape = (key: KeyboardEvent) => {
      if (key.key === 'Escape') {
        key.preventDefault();
        key.stopPropagation();
        finish(false);
      }
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', release);
    handle.addEventListener('pointercancel', cancel);
    document.addEventListener('keydown', escape, true);
  }
}

/** Marks the drawn images whose whole source the main selection covers. */
export function markImageSelection(view: EditorView): void {
  const main = view.state.selection.main;
  for (const dom of view.contentDOM.querySelectorAll<HTMLElement>('.cm-lp-image-wrap')) {
    const image = ImageView.of(dom);
    // Pictures of nested editors (table cells) belong to those editors.
    if (!image || dom.closest('.cm-content') !== view.contentDOM) {
      continue;
    }
    const from = view.posAtDOM(dom);
    dom.classList.toggle('is-selected', !main.empty && main.from <= from && main.to >= from + image.length);
  }
}
