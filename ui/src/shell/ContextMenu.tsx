// The context menu: a floating item list with nested submenus, kept inside the viewport.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { KeyboardEvent as ReactKeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { clampMenu, submenuPlacement } from './menu-position';
import type { MenuPlacement } from './menu-position';

export interface MenuItem {
  id: string;
  label: string;
  description?: string | undefined;
  disabled?: boolean | undefined;
  danger?: boolean | undefined;
  checked?: boolean | undefined;
  /** A dividing line; every other field but `id` is ignored. */
  separator?: boolean | undefined;
  submenu?: readonly MenuItem[] | undefined;
  onSelect?: (() => void) | undefined;
}

export interface ContextMenuProps {
  /** Viewport coordinates of the point the menu opens at (usually the pointer). */
  x: number;
  y: number;
  items: readonly MenuItem[];
  /** Called once when the menu should disappear: Escape, a press outside, or a chosen item. */
  onClose: () => void;
}

/**
 * An open context menu, rendered into the document body. The owner mounts it to open it and
 * unmounts it in `onClose`. A chosen item's `onSelect` runs on the next turn, after the close.
 */
export function ContextMenu({ x, y, items, onClose }: ContextMenuProps) {
  const close = useRef(onClose);
  close.current = onClose;
  // Where focus was before anything inside took it, taken while rendering, before any effect.
  const [previous] = useState(() => document.activeElement);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        close.current();
      }
    };
    const onPress = (event: PointerEvent) => {
      if (!(event.target instanceof Element) || !event.target.closest('.tw-context-menu')) {
        close.current();
      }
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onPress, true);
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onPress, true);
      // Give focus back to where it was when the menu took it, unless it has moved on since.
      const active = document.activeElement;
      const focusInMenu = active === null || active === document.body || active.closest('.tw-context-menu');
      if (focusInMenu && previous instanceof HTMLElement && previous.isConnected) {
        previous.focus({ preventScroll: true });
      }
    };
  }, [previous]);

  const choose = (item: MenuItem) => {
    close.current();
    const run = item.onSelect;
    if (run) {
      setTimeout(run, 0);
    }
  };

  return createPortal(
    <MenuPanel placement={{ x, y, anchorLeft: null }} items={items} onChoose={choose} takeFocus="menu" />,
    document.body,
  );
}

interface OpenSubmenu {
  index: number;
  placement: MenuPlacement;
  anchor: HTMLButtonElement;
  takeFocus: 'first' | null;
}

interface MenuPanelProps {
  placement: MenuPlacement;
  items: readonly MenuItem[];
  onChoose: (item: MenuItem) => void;
  takeFocus: 'menu' | 'first' | null;
  onBack?: () => void;
}

function MenuPanel({ placement, items, onChoose, takeFocus, onBack }: MenuPanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ x: number; y: number } | null>(null);
  const [submenu, setSubmenu] = useState<OpenSubmenu | null>(null);
  const { x, y, anchorLeft } = placement;

  useLayoutEffect(() => {
    const element = panel.current;
    if (!element) {
      return;
    }
    const size = { width: element.offsetWidth, height: element.offsetHeight };
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    setPosition(clampMenu({ x, y, anchorLeft }, size, viewport));
  }, [x, y, anchorLeft, items]);

  // Focus moves in once, when the panel first shows (or is asked to), never back on later moves.
  const focused = useRef(false);
  useEffect(() => {
    const element = panel.current;
    if (!element || position === null || takeFocus === null || focused.current) {
      return;
    }
    focused.current = true;
    const target = takeFocus === 'first' ? enabledItems(element)[0] : element;
    target?.focus({ preventScroll: true });
  }, [position, takeFocus]);

  const openSubmenu = (index: number, anchor: HTMLButtonElement, focusFirst: boolean) => {
    if (submenu?.index === index && !focusFirst) {
      return;
    }
    const rect = anchor.getBoundingClientRect();
    setSubmenu({ index, placement: submenuPlacement(rect), anchor, takeFocus: focusFirst ? 'first' : null });
  };

  const onKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    const element = panel.current;
    if (!element) {
      return;
    }
    const buttons = enabledItems(element);
    const current = buttons.indexOf(document.activeElement as HTMLButtonElement);
    const moves: Record<string, number> = {
      ArrowDown: current < 0 ? 0 : (current + 1) % buttons.length,
      ArrowUp: current < 0 ? buttons.length - 1 : (current - 1 + buttons.length) % buttons.length,
      Home: 0,
      End: buttons.length - 1,
    };
    const next = moves[event.key];
    if (next !== undefined) {
      event.preventDefault();
      buttons[next]?.focus();
    } else if (event.key === 'ArrowLeft' && onBack) {
      event.preventDefault();
      onBack();
    }
  };

  const hasDescriptions = items.some((item) => !item.separator && item.description);
  const subItems = submenu ? items[submenu.index]?.submenu : undefined;

  return (
    <>
      <div
        ref={panel}
        role="menu"
        tabIndex={-1}
        data-no-window-drag=""
        className={hasDescriptions ? 'tw-context-menu has-descriptions' : 'tw-context-menu'}
        style={{
          left: position?.x ?? x,
          top: position?.y ?? y,
          visibility: position ? 'visible' : 'hidden',
        }}
        onMouseDown={(event) => event.preventDefault()}
        onContextMenu={(event) => event.preventDefault()}
        onKeyDown={onKeyDown}
      >
        {items.map((item, index) =>
          item.separator ? (
            <div key={item.id} role="separator" className="tw-context-menu__sep" />
          ) : (
            <button
              key={item.id}
              type="button"
              role="menuitem"
              className={itemClass(item, submenu?.index === index)}
              disabled={item.disabled === true}
              aria-haspopup={item.submenu ? 'menu' : undefined}
              aria-expanded={item.submenu ? submenu?.index === index : undefined}
              onMouseEnter={(event) => {
                if (item.submenu && !item.disabled) {
                  openSubmenu(index, event.currentTarget, false);
                } else {
                  setSubmenu(null);
                }
              }}
              onFocus={(event) => {
                if (item.submenu && !item.disabled) {
                  openSubmenu(index, event.currentTarget, false);
                }
              }}
              onKeyDown={(event) => {
                if (item.submenu && (event.key === 'ArrowRight' || event.key === 'Enter' || event.key === ' ')) {
                  event.preventDefault();
                  event.stopPropagation();
                  openSubmenu(index, event.currentTarget, true);
                }
              }}
              onClick={(event) => {
                if (item.disabled) {
                  return;
                }
                if (item.submenu) {
                  openSubmenu(index, event.currentTarget, false);
                } else {
                  onChoose(item);
                }
              }}
            >
              <span className="tw-context-menu__check" aria-hidden="true">
                {item.checked ? '✓' : ''}
              </span>
              <span className="tw-context-menu__label">
                {item.label}
                {item.description ? <span className="tw-context-menu__description">{item.description}</span> : null}
              </span>
              {item.submenu ? (
                <span className="tw-context-menu__arrow" aria-hidden="true">
                  ›
                </span>
              ) : null}
            </button>
          ),
        )}
      </div>
      {submenu && subItems ? (
        <MenuPanel
          key={submenu.index}
          placement={submenu.placement}
          items={subItems}
          onChoose={onChoose}
          takeFocus={submenu.takeFocus}
          onBack={() => {
            submenu.anchor.focus();
            setSubmenu(null);
          }}
        />
      ) : null}
    </>
  );
}

function itemClass(item: MenuItem, open: boolean): string {
  let name = 'tw-context-menu__item';
  if (item.danger) name += ' is-danger';
  if (item.checked) name += ' is-checked';
  if (item.submenu) name += ' has-submenu';
  if (open) name += ' is-open';
  return name;
}

function enabledItems(panel: HTMLElement): HTMLButtonElement[] {
  return Array.from(panel.querySelectorAll<HTMLButtonElement>(':scope > .tw-context-menu__item:not(:disabled)'));
}
