// The context menu of a tab: its items and the rules that enable them.
import { t } from '../i18n';
import type { Split, Tab } from './app-state';
import type { MenuItem } from './ContextMenu';
import { pageKey } from './page';

/** What the menu acts on; each runs when its item is chosen. */
export interface TabMenuActions {
  close(): void;
  closeOthers(): void;
  closeAll(): void;
  split(orientation: Split['orientation']): void;
  endSplit(): void;
  togglePin(): void;
  reload(): void;
  toggleFavorite(): void;
  openInNewWindow(): void;
}

export interface TabMenuState {
  tabs: readonly Tab[];
  split: Split | null;
  favoriteKeys: ReadonlySet<string>;
}

/** The items for `tab`, in menu order. */
export function tabMenuItems(state: TabMenuState, tab: Tab, actions: TabMenuActions): MenuItem[] {
  const unpinned = state.tabs.filter((other) => !other.isPinned);
  const canSplit = state.split === null && state.tabs.length >= 2;
  const favorite = state.favoriteKeys.has(pageKey(tab.page));
  const items: MenuItem[] = [
    { id: 'close', label: t('关闭'), disabled: tab.isPinned === true || state.tabs.length <= 1, onSelect: actions.close },
    { id: 'close-others', label: t('关闭其他标签'), disabled: !unpinned.some((other) => other.id !== tab.id), onSelect: actions.closeOthers },
    { id: 'close-all', label: t('全部关闭'), disabled: unpinned.length === 0, onSelect: actions.closeAll },
    { id: 'sep-split', label: '', separator: true },
    { id: 'split-horizontal', label: t('左右分屏'), disabled: !canSplit, onSelect: () => actions.split('horizontal') },
    { id: 'split-vertical', label: t('上下分屏'), disabled: !canSplit, onSelect: () => actions.split('vertical') },
  ];
  if (state.split !== null) {
    items.push({ id: 'end-split', label: t('退出分屏'), onSelect: actions.endSplit });
  }
  items.push(
    { id: 'sep-tab', label: '', separator: true },
    { id: 'pin', label: tab.isPinned ? t('取消固定') : t('固定'), onSelect: actions.togglePin },
    { id: 'reload', label: t('重新加载'), onSelect: actions.reload },
    { id: 'favorite', label: favorite ? t('取消收藏') : t('收藏'), onSelect: actions.toggleFavorite },
    { id: 'sep-window', label: '', separator: true },
    { id: 'new-window', label: t('在新窗口打开'), onSelect: actions.openInNewWindow },
  );
  return items;
}
