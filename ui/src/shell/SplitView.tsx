// The split view: two panes with their own tab bars and detached pages, and the divider between.
import { useRef } from 'react';
import type { KeyboardEvent, PointerEvent, RefObject } from 'react';
import { t } from '../i18n';
import type { Pane, Split, Tab } from './app-state';
import { appStore, useApp } from './app-store';
import { pageKey } from './page';
import { PageRouter } from './PageRouter';
import { RATIO_KEY_STEP, draggedRatio } from './split-ratio';
import { TabBar } from './TabBar';
import { paneOf, primaryTabs } from './tabs';

function SplitPane({ pane, tab, share, focused }: { pane: Pane; tab: Tab | undefined; share: number; focused: boolean }) {
  return (
    <div
      className={'tw-split__pane' + (focused ? ' is-focused' : '')}
      style={{ flexBasis: `${share * 100}%` }}
      data-pane={pane}
      onPointerDownCapture={() => {
        if (appStore.getState().split?.focusedPane !== pane) {
          appStore.getState().focusSplitPane(pane);
        }
      }}
    >
      <TabBar pane={pane} />
      <div className="tw-split__body">{tab && <PageRouter key={pageKey(tab.page)} page={tab.page} detached />}</div>
    </div>
  );
}

function Divider({ split, container }: { split: Split; container: RefObject<HTMLDivElement | null> }) {
  const drag = useRef<{ ratio: number; at: number; size: number } | null>(null);
  const horizontal = split.orientation === 'horizontal';
  const coordinate = (event: PointerEvent) => (horizontal ? event.clientX : event.clientY);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    const box = container.current?.getBoundingClientRect();
    if (event.button !== 0 || !box) {
      return;
    }
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    drag.current = { ratio: split.ratio, at: coordinate(event), size: horizontal ? box.width : box.height };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (start) {
      appStore.getState().setSplitRatio(draggedRatio(start.ratio, coordinate(event) - start.at, start.size));
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const back = horizontal ? 'ArrowLeft' : 'ArrowUp';
    const forward = horizontal ? 'ArrowRight' : 'ArrowDown';
    if (event.key === back || event.key === forward) {
      event.preventDefault();
      appStore.getState().setSplitRatio(split.ratio + (event.key === forward ? RATIO_KEY_STEP : -RATIO_KEY_STEP));
    }
  };

  return (
    <div
      className="tw-split__divider"
      role="separator"
      tabIndex={0}
      aria-orientation={horizontal ? 'vertical' : 'horizontal'}
      aria-label={t('调整分屏大小')}
      aria-valuemin={20}
      aria-valuemax={80}
      aria-valuenow={Math.round(split.ratio * 100)}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={() => (drag.current = null)}
      onPointerCancel={() => (drag.current = null)}
      onKeyDown={onKeyDown}
    />
  );
}

/** The body of a split window; renders nothing without a split. */
export function SplitView() {
  const split = useApp((state) => state.split);
  const tabs = useApp((state) => state.tabs);
  const activeTabId = useApp((state) => state.activeTabId);
  const container = useRef<HTMLDivElement>(null);
  if (split === null) {
    return null;
  }
  const primary = primaryTabs({ tabs, split });
  const primaryTab = primary.find((tab) => tab.id === activeTabId) ?? primary[0];
  const secondaryTab = tabs.find((tab) => tab.id === split.secondaryActiveId && paneOf(split, tab.id) === 'secondary');
  return (
    <div ref={container} className={'tw-split ' + (split.orientation === 'horizontal' ? 'is-horizontal' : 'is-vertical')}>
      <SplitPane pane="primary" tab={primaryTab} share={split.ratio} focused={split.focusedPane === 'primary'} />
      <Divider split={split} container={container} />
      <SplitPane pane="secondary" tab={secondaryTab} share={1 - split.ratio} focused={split.focusedPane === 'secondary'} />
    </div>
  );
}
