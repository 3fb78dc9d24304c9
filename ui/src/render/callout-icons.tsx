// The pictures of rendered callouts: each `tw-md-callout__icon` gets its library icon, drawn by
// the same component as everywhere else, through one React root for the whole rendering.
import { createPortal, flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { CALLOUT_ICON_FALLBACK } from '../library/icon-resolve';
import { LibraryIcon } from '../library/LibraryIcon';

/** Draws the icon named by `data-icon` into every callout icon slot of `container`; returns the unmount. */
export function mountCalloutIcons(container: HTMLElement): () => void {
  const slots = Array.from(container.querySelectorAll<HTMLElement>('.tw-md-callout__icon'));
  if (slots.length === 0) {
    return () => {};
  }
  const root = createRoot(document.createElement('div'));
  flushSync(() =>
    root.render(
      slots.map((slot, index) =>
        createPortal(<LibraryIcon value={slot.dataset.icon} fallback={CALLOUT_ICON_FALLBACK} size={20} />, slot, String(index)),
      ),
    ),
  );
  return () => root.unmount();
}
