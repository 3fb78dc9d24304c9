// The formatting toolbar: the items that fit in the tools row, the rest behind "more", and the
// page's trailing buttons. A hidden measuring row holds every item so that widths are known.
import { type MouseEvent, type ReactNode, useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { t } from '../i18n';
import { Icon } from '../shell/Icon';
import { OverflowPop } from './OverflowPop';
import type { ToolbarItem } from './toolbar-items';
import { ToolbarItemView } from './ToolbarItemView';
import { shownItemCount } from './toolbar-overflow';

const MORE = 'more';

interface FormatToolbarProps {
  items: readonly ToolbarItem[];
  disabled: boolean;
  trailing: ReactNode;
}

/** Keeps the editor's focus: presses on buttons do not move it (the colour picker needs it). */
function keepFocus(event: MouseEvent): void {
  if (!(event.target instanceof Element && event.target.closest('input, label'))) {
    event.preventDefault();
  }
}

export function FormatToolbar({ items, disabled, trailing }: FormatToolbarProps) {
  const [open, setOpen] = useState<string | null>(null);
  const [shown, setShown] = useState(items.length);
  const tools = useRef<HTMLDivElement>(null);
  const measure = useRef<HTMLDivElement>(null);
  const moreButton = useRef<HTMLButtonElement>(null);
  const morePop = useRef<HTMLDivElement>(null);
  const frame = useRef(0);
  const close = useCallback(() => setOpen(null), []);

  const layout = useCallback(() => {
    cancelAnimationFrame(frame.current);
    const row = tools.current;
    const box = measure.current;
    if (!row || !box) {
      return;
    }
    const widths = Array.from(box.children, (child) => Math.ceil((child.firstElementChild ?? child).getBoundingClientRect().width));
    const style = getComputedStyle(row);
    const available = row.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const count = shownItemCount(widths, available);
    if (count === null) {
      frame.current = requestAnimationFrame(layout);
    } else {
      setShown(count);
    }
  }, []);

  const signature = items.map((item) => item.id).join(' ');
  useLayoutEffect(layout, [layout, signature]);
  useEffect(() => {
    const row = tools.current;
    const observer = new ResizeObserver(layout);
    if (row) {
      observer.observe(row);
    }
    window.addEventListener('resize', layout);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', layout);
      cancelAnimationFrame(frame.current);
    };
  }, [layout]);

  const overflow = items.slice(shown);
  // A menu whose item moved into the pop-up (or a pop-up with nothing left) is closed.
  const openMenu = open === MORE ? (overflow.length > 0 ? MORE : null) : items.slice(0, shown).some((item) => item.id === open) ? open : null;

  // A press outside the open menu (and outside the "more" pop-up) closes it, as does Escape.
  useEffect(() => {
    if (openMenu === null) {
      return;
    }
    const onPress = (event: PointerEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      const menu = tools.current?.querySelector(`[data-tb-menu="${openMenu}"]`);
      if (target && (menu?.contains(target) || morePop.current?.contains(target))) {
        return;
      }
      setOpen(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        setOpen(null);
      }
    };
    document.addEventListener('pointerdown', onPress, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('pointerdown', onPress, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [openMenu]);

  const toggle = (id: string) => setOpen((current) => (current === id ? null : id));
  return (
    <div
      className={disabled ? 'tw-md-tb is-disabled' : 'tw-md-tb'}
      role="toolbar"
      aria-label={t('工具栏')}
      aria-disabled={disabled || undefined}
      onMouseDown={keepFocus}
    >
      <div className="tw-md-tb__tools" ref={tools}>
        {items.slice(0, shown).map((item) => (
          <ToolbarItemView key={item.id} item={item} open={openMenu === item.id} onToggle={() => toggle(item.id)} onDone={close} />
        ))}
        {overflow.length > 0 && (
          <div className={openMenu === MORE ? 'tw-md-tb__menu is-open' : 'tw-md-tb__menu'} data-tb-menu={MORE}>
            <button
              ref={moreButton}
              type="button"
              className={openMenu === MORE ? 'tw-md-tb__btn tw-md-tb__more has-text is-active' : 'tw-md-tb__btn tw-md-tb__more has-text'}
              title={t('更多')}
              aria-haspopup="menu"
              aria-expanded={openMenu === MORE}
              onClick={() => toggle(MORE)}
            >
              <Icon name="ellipsis-horizontal" size={16} />
              <span className="tw-md-tb__text">{t('更多')}</span>
            </button>
            {openMenu === MORE && <OverflowPop items={overflow} anchor={moreButton} popRef={morePop} label={t('更多')} onDone={close} />}
          </div>
        )}
      </div>
      <div className="tw-md-tb__measure" ref={measure} aria-hidden="true" inert>
        {items.map((item) => (
          <div key={item.id} className="tw-md-tb__measure-item">
            <ToolbarItemView item={item} open={false} onToggle={close} onDone={close} />
          </div>
        ))}
      </div>
      <div className="tw-md-tb__trail">{trailing}</div>
    </div>
  );
}
