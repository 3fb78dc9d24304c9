// One item of the formatting toolbar's row: a separator, a button, or a menu with its pop-up.
import { useLayoutEffect, useRef } from 'react';
import { Icon } from '../shell/Icon';
import { usePopupFocus } from '../shell/use-popup-focus';
import { ColorChoices } from './ColorChoices';
import type { ToolbarItem } from './toolbar-items';
import { ToolbarGlyph } from './ToolbarGlyph';

interface ToolbarItemViewProps {
  item: ToolbarItem;
  open: boolean;
  /** Opens this item's menu, or closes it when it is open. */
  onToggle(): void;
  /** Closes the open menu. */
  onDone(): void;
}

function buttonClass(active: boolean): string {
  return active ? 'tw-md-tb__btn is-active' : 'tw-md-tb__btn';
}

export function ToolbarItemView({ item, open, onToggle, onDone }: ToolbarItemViewProps) {
  if (item.kind === 'sep') {
    return <span className="tw-md-tb__sep" role="separator" aria-orientation="vertical" />;
  }
  if (item.kind === 'button') {
    return (
      <button
        type="button"
        className={buttonClass(item.active) + (item.text ? ' has-text' : '')}
        title={item.label}
        aria-label={item.label}
        aria-pressed={item.active}
        onClick={() => {
          onDone();
          item.onPress();
        }}
      >
        <ToolbarGlyph glyph={item.glyph} />
        {item.text && <span className="tw-md-tb__text">{item.text}</span>}
      </button>
    );
  }
  const trigger = item.kind === 'colors' ? { glyph: item.glyph, text: undefined, caret: false } : item;
  return (
    <div className={open ? 'tw-md-tb__menu is-open' : 'tw-md-tb__menu'} data-tb-menu={item.id}>
      <button
        type="button"
        className={buttonClass(item.active || open) + (trigger.text ? ' has-text' : '')}
        title={item.label}
        aria-label={item.label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={onToggle}
      >
        {trigger.glyph && <ToolbarGlyph glyph={trigger.glyph} />}
        {trigger.text && <span className="tw-md-tb__text">{trigger.text}</span>}
        {trigger.caret && <Icon name="chevron-down" size={12} className="tw-md-tb__caret" />}
      </button>
      {open && <MenuPop item={item} onDone={onDone} />}
    </div>
  );
}

function MenuPop({ item, onDone }: { item: Exclude<ToolbarItem, { kind: 'sep' | 'button' }>; onDone(): void }) {
  const pop = useRef<HTMLDivElement>(null);
  const onKeyDown = usePopupFocus(pop, () => pop.current?.parentElement?.querySelector<HTMLElement>(':scope > button') ?? null);
  // A pop-up that would leave the window on the right opens towards the left instead.
  useLayoutEffect(() => {
    const element = pop.current;
    if (element && element.getBoundingClientRect().right > window.innerWidth - 8) {
      element.classList.add('is-end');
    }
  }, []);
  if (item.kind === 'colors') {
    return (
      <div ref={pop} className="tw-md-tb__pop tw-md-tb__pop--colors" role="menu" aria-label={item.label} onKeyDown={onKeyDown}>
        <ColorChoices item={item} inline={false} onDone={onDone} />
      </div>
    );
  }
  return (
    <div ref={pop} className="tw-md-tb__pop" role="menu" aria-label={item.label} onKeyDown={onKeyDown}>
      {item.entries.map((entry) => (
        <button
          key={entry.id}
          type="button"
          role={entry.radio ? 'menuitemradio' : 'menuitem'}
          aria-checked={entry.radio ? entry.active : undefined}
          className={entry.active ? 'tw-md-tb__pop-item is-active' : 'tw-md-tb__pop-item'}
          onClick={() => {
            onDone();
            entry.onSelect();
          }}
        >
          {entry.radio && (
            <span className="tw-md-tb__check" aria-hidden="true">
              {entry.active ? '✓' : ''}
            </span>
          )}
          {entry.label}
        </button>
      ))}
    </div>
  );
}
