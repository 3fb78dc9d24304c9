// Puts a rendering into the page and finishes what HTML alone cannot: pictures take their
// natural width and crop once loaded, code whose parser was not loaded yet is coloured when it
// arrives, and callouts get their icons.
import { codeLanguageFor } from '../editor/code-languages';
import { mountCalloutIcons } from './callout-icons';
import { highlightedCode } from './code-highlight';
import { applyCropDisplay } from './crop-display';

/** Gives a loaded picture's frame its natural width (when the note sets none) and its crop. */
export function fitImage(picture: HTMLImageElement): void {
  const frame = picture.parentElement;
  if (!frame || !picture.complete || picture.naturalWidth === 0) {
    return;
  }
  if (!frame.style.width) {
    frame.style.width = `${picture.naturalWidth}px`;
  }
  // The renderer writes only crops that the alt-text reader accepted.
  const [x = 0, y = 0, w = 1, h = 1] = (picture.dataset.crop ?? '').split(',').map(Number);
  applyCropDisplay(frame, picture, picture.dataset.crop ? { x, y, w, h } : null);
}

/** Puts `html`, a rendering, into `container`; returns the unmount, which empties it. */
export function mountRendering(container: HTMLElement, html: string): () => void {
  container.innerHTML = html;
  let mounted = true;
  for (const picture of container.querySelectorAll<HTMLImageElement>('img.tw-md-image')) {
    if (picture.complete) {
      fitImage(picture);
    } else {
      picture.addEventListener('load', () => mounted && fitImage(picture), { once: true });
    }
  }
  for (const block of container.querySelectorAll<HTMLElement>('pre.tw-md-codeblock[data-lang]')) {
    const language = block.dataset.lang!;
    const description = codeLanguageFor(language);
    if (description && !description.support) {
      description.load().then(
        () => {
          const code = block.querySelector('code');
          const html = mounted && code ? highlightedCode(code.textContent ?? '', language) : null;
          if (code && html !== null) {
            code.innerHTML = html;
          }
        },
        // The code stays plain.
        () => {},
      );
    }
  }
  const unmountIcons = mountCalloutIcons(container);
  return () => {
    mounted = false;
    unmountIcons();
    container.replaceChildren();
  };
}
