// The tab bar of one pane: activation on release, drag reordering, middle-click closing, the
// context menu, and scroll buttons when the tabs overflow.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { KeyboardEvent as ReactKeyboardEvent, MouseEvent as ReactMouseEvent, PointerEvent as ReactPointerEvent } from 'react';
import { t } from '../i18n';
import { LibraryIcon } from '../library';
import type { Pane, Tab } from './app-state';
import { appStore, useApp } from './app-store';
import { openWindow } from './bridge';
import { ContextMenu } from './ContextMenu';
import { openTabInNewWindow } from './detached-window';
import { Icon } from './Icon';
import { iconIndex } from './library-index';
import { isNotebookPage, isNotePage, pageTitle } from './page';
import { isTabDrag, tabDropIndex } from './tab-drag';
import { tabKeyAction } from './tab-keyboard';
import { tabMenuItems } from './tab-menu';
import { type OverflowState, overflowState, revealScrollLeft, scrollStep } from './tab-overflow';
import { paneOf } from './tabs';

function TabIcon({ tab, icons }: { tab: Tab; icons: ReadonlyMap<string, string> }) {
  const page = tab.page;
  if (page === 'workspaceHome') {
    return <Icon name="home" size={14} />;
  }
  if (page === 'trash') {
    return <Icon name="trash" size={14} />;
  }
  if (page === 'settings') {
    return <Icon name="cog-6-tooth" size={14} />;
  }
  if (isNotePage(page)) {
    return <LibraryIcon value={icons.get(page.note) ?? null} size={14} fallback="document" />;
  }
  if (isNotebookPage(page)) {
    return <LibraryIcon value={icons.get(page.notebook) ?? null} size={14} fallback="folder" />;
  }
  return null;
}

function tabTitle(tab: Tab): string {
  return typeof tab.page === 'string' ? pageTitle(tab.page) : tab.title;
}

const NO_OVERFLOW: OverflowState = { overflow: false, canScrollLeft: false, canScrollRight: false };

function sameOverflow(a: OverflowState, b: OverflowState): boolean {
  return a.overflow === b.overflow && a.canScrollLeft === b.canScrollLeft && a.canScrollRight === b.canScrollRight;
}

/** Runs the tab menu's "open in new window" with the real bridge. */
function detach(tab: Tab): Promise<void> {
  return openTabInNewWindow(tab, {
    openWindow,
    alert: (message) => window.alert(message),
    now: () => Date.now(),
    random: () => Math.random(),
  });
}

/**
 * Keeps the overflow state of the scroller, and the active tab in view whenever it, the tabs
 * (their number or order) or the bar's size change; not while a tab is being dragged.
 */
function useTabScroller(activeId: string | null | undefined, order: string, dragging: boolean) {
  const scroller = useRef<HTMLDivElement>(null);
  const [overflow, setOverflow] = useState(NO_OVERFLOW);

  const measure = useCallback(() => {
    const element = scroller.current;
    if (element) {
      const next = overflowState(element);
      setOverflow((previous) => (sameOverflow(previous, next) ? previous : next));
    }
  }, []);

  const reveal = useCallback(() => {
    if (dragging) {
      return;
    }
    const element = scroller.current;
    const tab = activeId ? element?.querySelector<HTMLElement>(`[data-tab-id="${CSS.escape(activeId)}"]`) : null;
    if (element && tab) {
      const left = revealScrollLeft(element, tab.offsetLeft, tab.offsetWidth);
      if (left !== element.scrollLeft) {
        element.scrollLeft = left;
      }
    }
    measure();
  }, [activeId, dragging, measure]);

  useLayoutEffect(reveal, [reveal, order]);

  useEffect(() => {
    const element = scroller.current;
    if (!element) {
      return undefined;
    }
    const observer = new ResizeObserver(reveal);
    observer.observe(element);
    return () => observer.disconnect();
  }, [reveal]);

  const scrollBy = (direction: -1 | 1) => {
    const element = scroller.current;
    element?.scrollBy({ left: direction * scrollStep(element.clientWidth), behavior: 'smooth' });
  };

  return { scroller, overflow, measure, scrollBy };
}

interface Press {
  id: string;
  startX: number;
  pointerId: number;
  dragging: boolean;
}

/** The tabs of one pane; without a split the primary pane's bar shows every tab. */
export function TabBar({ pane }: { pane: Pane }) {
  const tabs = useApp((state) => state.tabs);
  const split = useApp((state) => state.split);
  const activeTabId = useApp((state) => state.activeTabId);
  const icons = iconIndex(useApp((state) => state.notebooks));
  const shown = tabs.filter((tab) => paneOf(split, tab.id) === pane);
  const active = pane === 'secondary' ? split?.secondaryActiveId : activeTabId;
  const [menu, setMenu] = useState<{ x: number; y: number; id: string } | null>(null);
  const [dragging, setDragging] = useState<string | null>(null);
  const order = shown.map((tab) => tab.id).join('\n');
  const { scroller, overflow, measure, scrollBy } = useTabScroller(active, order, dragging !== null);
  const press = useRef<Press | null>(null);
  // The tab holding the bar's one tab stop; the arrows move it, Enter makes it the active tab.
  const [focusedId, setFocusedId] = useState<string | null>(null);
  const stopId = shown.some((tab) => tab.id === focusedId) ? focusedId : active;
  const stopPress = useRef<(() => void) | null>(null);

  useEffect(() => () => stopPress.current?.(), []);

  const onPointerDown = (tab: Tab, event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || (event.target as Element).closest('.tw-tab__close')) {
      return;
    }
    stopPress.current?.();
    press.current = { id: tab.id, startX: event.clientX, pointerId: event.pointerId, dragging: false };
    // Window listeners: the tab's element moves in the document while it is dragged.
    const move = (moved: PointerEvent) => {
      const current = press.current;
      if (!current || moved.pointerId !== current.pointerId) {
        return;
      }
      if (!current.dragging) {
        if (!isTabDrag(current.startX, moved.clientX)) {
          return;
        }
        current.dragging = true;
        setDragging(current.id);
      }
      const boxes = [...(scroller.current?.querySelectorAll<HTMLElement>('.tw-tab') ?? [])].map((element) => {
        const box = element.getBoundingClientRect();
        return { id: element.dataset.tabId ?? '', left: box.left, width: box.width };
      });
      appStore.getState().reorderTabs(current.id, tabDropIndex(boxes, current.id, moved.clientX), pane);
    };
    const end = (ended: PointerEvent) => {
      const current = press.current;
      if (!current || ended.pointerId !== current.pointerId) {
        return;
      }
      stop();
      if (!current.dragging && ended.type === 'pointerup') {
        void appStore.getState().activateTab(current.id, pane);
      }
    };
    const stop = () => {
      press.current = null;
      stopPress.current = null;
      setDragging(null);
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
    };
    stopPress.current = stop;
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
  };

  const onContextMenu = (tab: Tab, event: ReactMouseEvent) => {
    event.preventDefault();
    void appStore.getState().activateTab(tab.id, pane);
    setMenu({ x: event.clientX, y: event.clientY, id: tab.id });
  };

  const onKeyDown = (index: number, event: ReactKeyboardEvent<HTMLDivElement>) => {
    const action = tabKeyAction(shown.length, index, event);
    const tab = action ? shown[action.index] : undefined;
    if (!action || !tab) {
      return;
    }
    event.preventDefault();
    const app = appStore.getState();
    if (action.kind === 'focus') {
      setFocusedId(tab.id);
      scroller.current?.querySelector<HTMLElement>(`[data-tab-id="${CSS.escape(tab.id)}"]`)?.focus();
    } else if (action.kind === 'activate') {
      void app.activateTab(tab.id, pane);
    } else if (action.kind === 'close') {
      const next = shown[index + 1] ?? shown[index - 1];
      setFocusedId(next?.id ?? null);
      void app.closeTab(tab.id).then(() => {
        scroller.current?.querySelector<HTMLElement>('.tw-tab[tabindex="0"]')?.focus();
      });
    } else {
      const box = event.currentTarget.getBoundingClientRect();
      setMenu({ x: box.left, y: box.bottom, id: tab.id });
    }
  };

  const menuTab = menu ? tabs.find((tab) => tab.id === menu.id) : undefined;
  const menuItems = () => {
    if (!menuTab) {
      return [];
    }
    const app = appStore.getState;
    return tabMenuItems(app(), menuTab, {
      close: () => void app().closeTab(menuTab.id),
      closeOthers: () => void app().closeOtherTabs(menuTab.id),
      closeAll: () => void app().closeAllTabs(),
      split: (orientation) => void app().beginTabSplit(menuTab.id, orientation),
      endSplit: () => void app().endTabSplit(),
      togglePin: () => app().toggleTabPin(menuTab.id),
      reload: () => void app().reloadTab(menuTab.id),
      toggleFavorite: () => app().toggleFavorite(menuTab.page),
      openInNewWindow: () => void detach(menuTab),
    });
  };

  return (
    <div className={'tw-tabbar' + (overflow.overflow ? ' is-overflow' : '')}>
      {overflow.overflow && (
        <button
          type="button"
          className="tw-tabbar__scroll-btn is-left"
          aria-label={t('向左滚动')}
          title={t('向左滚动')}
          disabled={!overflow.canScrollLeft}
          onClick={() => scrollBy(-1)}
        >
          <Icon name="chevron-left" size={14} />
        </button>
      )}
      <div className="tw-tabbar__tabs" role="tablist" aria-label={t('标签页')} ref={scroller} onScroll={measure}>
        {shown.map((tab, index) => {
          const title = tabTitle(tab);
          let className = 'tw-tab';
          if (tab.id === active) className += ' is-active';
          if (tab.isPinned) className += ' is-pinned';
          if (tab.id === dragging) className += ' is-dragging';
          return (
            <div
              key={tab.id}
              role="tab"
              tabIndex={tab.id === stopId ? 0 : -1}
              aria-selected={tab.id === active}
              data-tab-id={tab.id}
              className={className}
              title={title}
              onPointerDown={(event) => onPointerDown(tab, event)}
              onMouseDown={(event) => {
                if (event.button === 1) {
                  // No autoscroll on a middle press: the click closes the tab.
                  event.preventDefault();
                }
              }}
              onAuxClick={(event) => {
                if (event.button === 1) {
                  event.preventDefault();
                  void appStore.getState().closeTab(tab.id);
                }
              }}
              onContextMenu={(event) => onContextMenu(tab, event)}
              onFocus={() => setFocusedId(tab.id)}
              onKeyDown={(event) => onKeyDown(index, event)}
            >
              {tab.isPinned && <Icon name="pin" size={12} className="tw-tab__pin" />}
              <span className="tw-tab__icon">
                <TabIcon tab={tab} icons={icons} />
              </span>
              <span className="tw-tab__title">{title}</span>
              {!tab.isPinned && tabs.length > 1 && (
                // Not a control of its own inside the tab: the keyboard closes a tab with Ctrl+W.
                <span
                  className="tw-tab__close"
                  aria-hidden="true"
                  title={t('关闭')}
                  onClick={(event) => {
                    event.stopPropagation();
                    void appStore.getState().closeTab(tab.id);
                  }}
                >
                  <Icon name="x-mark" size={12} />
                </span>
              )}
            </div>
          );
        })}
      </div>
      {overflow.overflow && (
        <button
          type="button"
          className="tw-tabbar__scroll-btn is-right"
          aria-label={t('向右滚动')}
          title={t('向右滚动')}
          disabled={!overflow.canScrollRight}
          onClick={() => scrollBy(1)}
        >
          <Icon name="chevron-right" size={14} />
        </button>
      )}
      {menu && menuTab && <ContextMenu x={menu.x} y={menu.y} items={menuItems()} onClose={() => setMenu(null)} />}
    </div>
  );
}
