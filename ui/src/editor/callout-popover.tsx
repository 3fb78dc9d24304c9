// The callout icon picker: one popover at a time, below or above its button, closed by a press
// outside, Escape, scrolling or a choice.
import { createRoot, type Root } from 'react-dom/client';
import { t } from '../i18n';
// The library's icon modules, not its door: the door brings the sidebar and the window's store.
import { LIBRARY_ICONS, libraryIconLabel } from '../library/library-icons';
import { LibraryIcon } from '../library/LibraryIcon';

let open: { anchor: HTMLElement; close: () => void } | null = null;

/** Places a box of `width` × `height` below the anchor when it fits, else above; kept on screen. */
export function popoverPosition(anchor: DOMRect, width: number, height: number, viewport: { width: number; height: number }) {
  const below = viewport.height - anchor.bottom >= height + 8;
  const top = below ? anchor.bottom + 6 : Math.max(8, anchor.top - height - 6);
  const left = Math.min(viewport.width - width - 8, Math.max(8, anchor.left));
  return { top, left };
}

function Picker({ current, choose }: { current: string; choose: (id: string) => void }) {
  return (
    <>
      <div className="cm-lp-callout-icon-popover__title">{t('选择图标')}</div>
      <div className="cm-lp-callout-icon-popover__grid">
        {LIBRARY_ICONS.map((icon) => (
          <button
            key={icon.id}
            type="button"
            className={'cm-lp-callout-icon-popover__option' + (icon.id === current ? ' is-selected' : '')}
            title={libraryIconLabel(icon)}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => choose(icon.id)}
          >
            <LibraryIcon value={icon.id} size={20} />
            <span>{libraryIconLabel(icon)}</span>
          </button>
        ))}
      </div>
    </>
  );
}

/** Opens the picker for `anchor`, or closes it when it is already open for that anchor. */
export function toggleCalloutPopover(anchor: HTMLElement, current: string, choose: (id: string) => void): void {
  if (open) {
    const same = open.anchor === anchor;
    open.close();
    if (same) {
      return;
    }
  }
  const box = document.createElement('div');
  box.className = 'cm-lp-callout-icon-popover';
  box.setAttribute('role', 'dialog');
  box.setAttribute('aria-label', t('选择图标'));
  document.body.append(box);
  const root: Root = createRoot(box);
  const close = () => {
    if (open?.anchor !== anchor) {
      return;
    }
    open = null;
    document.removeEventListener('mousedown', onPress, true);
    document.removeEventListener('keydown', onKey, true);
    document.removeEventListener('scroll', onScroll, true);
    root.unmount();
    box.remove();
  };
  const onPress = (event: MouseEvent) => {
    if (!box.contains(event.target as Node) && !anchor.contains(event.target as Node)) {
      close();
    }
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  };
  const onScroll = (event: Event) => {
    if (!box.contains(event.target as Node)) {
      close();
    }
  };
  open = { anchor, close };
  root.render(
    <Picker
      current={current}
      choose={(id) => {
        close();
        choose(id);
      }}
    />,
  );
  document.addEventListener('mousedown', onPress, true);
  document.addEventListener('keydown', onKey, true);
  document.addEventListener('scroll', onScroll, true);
  requestAnimationFrame(() => {
    if (open?.anchor !== anchor) {
      return;
    }
    const { top, left } = popoverPosition(anchor.getBoundingClientRect(), box.offsetWidth, box.offsetHeight, {
      width: window.innerWidth,
      height: window.innerHeight,
    });
    box.style.top = `${top}px`;
    box.style.left = `${left}px`;
    box.classList.add('is-placed');
  });
}
