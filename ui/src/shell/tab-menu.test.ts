import { describe, expect, it } from 'vitest';
import type { Split, Tab } from './app-state';
import { type TabMenuActions, tabMenuItems } from './tab-menu';

const home: Tab = { id: 'tab-home', title: '笔记', page: 'workspaceHome' };
const a: Tab = { id: 'tab-a', title: 'a', page: { note: 'N/a' } };
const b: Tab = { id: 'tab-b', title: 'b', page: { note: 'N/b' } };
const pinned = (tab: Tab): Tab => ({ ...tab, isPinned: true });
const split: Split = { orientation: 'horizontal', ratio: 0.5, secondaryTabIds: ['tab-b'], secondaryActiveId: 'tab-b', focusedPane: 'secondary' };

function calls() {
  const seen: string[] = [];
  const record = (name: string) => () => void seen.push(name);
  const actions: TabMenuActions = {
    close: record('close'),
    closeOthers: record('closeOthers'),
    closeAll: record('closeAll'),
    split: (orientation) => void seen.push('split:' + orientation),
    endSplit: record('endSplit'),
    togglePin: record('togglePin'),
    reload: record('reload'),
    toggleFavorite: record('toggleFavorite'),
    openInNewWindow: record('openInNewWindow'),
  };
  return { seen, actions };
}

/** The labels of the enabled items, and of the disabled ones prefixed with "-". */
function shown(tabs: Tab[], tab: Tab, splitState: Split | null = null, favorites: string[] = []): string[] {
  return tabMenuItems({ tabs, split: splitState, favoriteKeys: new Set(favorites) }, tab, calls().actions)
    .filter((item) => !item.separator)
    .map((item) => (item.disabled ? '-' : '') + item.label);
}

describe('the tab context menu', () => {
  it('lists every item in order, with separators between the groups', () => {
    const items = tabMenuItems({ tabs: [home, a, b], split, favoriteKeys: new Set() }, a, calls().actions);
    expect(items.map((item) => (item.separator ? '—' : item.label))).toEqual([
      '关闭',
      '关闭其他标签',
      '全部关闭',
      '—',
      '左右分屏',
      '上下分屏',
      '退出分屏',
      '—',
      '固定',
      '重新加载',
      '收藏',
      '—',
      '在新窗口打开',
    ]);
  });

  it.each([
    ['the only tab', [home], home, null, ['-关闭', '-关闭其他标签', '全部关闭', '-左右分屏', '-上下分屏']],
    ['one of two tabs', [home, a], a, null, ['关闭', '关闭其他标签', '全部关闭', '左右分屏', '上下分屏']],
    ['a pinned tab beside an unpinned one', [pinned(home), a], pinned(home), null, ['-关闭', '关闭其他标签', '全部关闭', '左右分屏', '上下分屏']],
    ['an unpinned tab beside pinned ones', [pinned(home), pinned(b), a], a, null, ['关闭', '-关闭其他标签', '全部关闭', '左右分屏', '上下分屏']],
    ['a pinned tab among pinned tabs only', [pinned(home), pinned(a)], pinned(a), null, ['-关闭', '-关闭其他标签', '-全部关闭', '左右分屏', '上下分屏']],
    ['a tab of a split window', [home, a, b], b, split, ['关闭', '关闭其他标签', '全部关闭', '-左右分屏', '-上下分屏', '退出分屏']],
  ])('enables the items for %s', (_name, tabs, tab, splitState, expected) => {
    expect(shown(tabs, tab, splitState).slice(0, expected.length)).toEqual(expected);
    expect(shown(tabs, tab, splitState).includes('退出分屏')).toBe(splitState !== null);
  });

  it.each([
    [a, [], '固定', '收藏'],
    [pinned(a), ['note:N/a'], '取消固定', '取消收藏'],
  ])('names the pin and favourite items after the state of %j', (tab, favorites, pin, favorite) => {
    expect(shown([home, tab], tab, null, favorites).slice(-4)).toEqual([pin, '重新加载', favorite, '在新窗口打开']);
  });

  it('runs the action of each item', () => {
    const { seen, actions } = calls();
    const items = tabMenuItems({ tabs: [home, a, b], split, favoriteKeys: new Set() }, a, actions);
    for (const item of items) {
      item.onSelect?.();
    }
    expect(seen).toEqual(['close', 'closeOthers', 'closeAll', 'split:horizontal', 'split:vertical', 'endSplit', 'togglePin', 'reload', 'toggleFavorite', 'openInNewWindow']);
  });
});
