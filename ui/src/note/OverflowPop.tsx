// The toolbar's "more" pop-up: the items that do not fit the row, as a menu attached to the page
// body at a fixed position under the "more" button, following window resizes and scrolling.
import { type RefObject, useLayoutEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { usePopupFocus } from '../shell/use-popup-focus';
import { ColorChoices } from './ColorChoices';
import { cleanSeparators } from './overflow-separators';
import type { ToolbarItem } from './toolbar-items';
import { ToolbarGlyph } from './ToolbarGlyph';

interface OverflowPopProps {
  items: readonly ToolbarItem[];
  anchor: RefObject<HTMLButtonElement | null>;
  popRef: RefObject<HTMLDivElement | null>;
  label: string;
  onDone(): void;
}

interface Place {
  top: number;
  right: number;
}

function placeUnder(button: HTMLElement): Place {
  const rect = button.getBoundingClientRect();
  return { top: rect.bottom + 4, right: Math.max(8, window.innerWidth - rect.right) };
}

export function OverflowPop({ items, anchor, popRef, label, onDone }: OverflowPopProps) {
  const [place, setPlace] = useState<Place | null>(null);
  const onKeyDown = usePopupFocus(popRef, () => anchor.current);
  useLayoutEffect(() => {
    const follow = () => {
      if (anchor.current) {
        setPlace(placeUnder(anchor.current));
      }
    };
    follow();
    window.addEventListener('resize', follow);
    window.addEventListener('scroll', follow, true);
    return () => {
      window.removeEventListener('resize', follow);
      window.removeEventListener('scroll', follow, true);
    };
  }, [anchor]);

  const choose = (run: () => void) => {
    onDone();
    run();
  };
  return createPortal(
    <div
      ref={popRef}
      className="tw-md-tb__pop tw-md-tb__pop--more tw-md-tb__pop--portal"
      role="menu"
      aria-label={label}
      onKeyDown={onKeyDown}
      style={{ position: 'fixed', top: place?.top ?? 0, right: place?.right ?? 8, visibility: place ? 'visible' : 'hidden' }}
      onMouseDown={(event) => {
        if (!(event.target instanceof Element && event.target.closest('input, label'))) {
          event.preventDefault();
        }
      }}
    >
      {cleanSeparators(items).map((item) => {
        switch (item.kind) {
          case 'sep':
            return <div key={item.id} className="tw-md-tb__pop-sep" role="separator" />;
          case 'button':
            return (
              <button
                key={item.id}
                type="button"
                role="menuitem"
                className={item.active ? 'tw-md-tb__pop-item is-active' : 'tw-md-tb__pop-item'}
                onClick={() => choose(item.onPress)}
              >
                <ToolbarGlyph glyph={item.glyph} />
                <span>{item.label}</span>
              </button>
            );
          case 'colors':
            return (
              <div key={item.id} className="tw-md-tb__pop-block" role="group" aria-label={item.label}>
                <div className="tw-md-tb__pop-label">{item.label}</div>
                <ColorChoices item={item} inline onDone={onDone} />
              </div>
            );
          case 'menu':
            return (
              <div key={item.id} className="tw-md-tb__pop-block" role="group" aria-label={item.label}>
                <div className="tw-md-tb__pop-label">{item.label}</div>
                {item.entries.map((entry) => (
                  <button
                    key={entry.id}
                    type="button"
                    role={entry.radio ? 'menuitemradio' : 'menuitem'}
                    aria-checked={entry.radio ? entry.active : undefined}
                    className={entry.active ? 'tw-md-tb__pop-item is-active' : 'tw-md-tb__pop-item'}
                    onClick={() => choose(entry.onSelect)}
                  >
                    {entry.overflowLabel}
                  </button>
                ))}
              </div>
            );
        }
      })}
    </div>,
    document.body,
  );
}
