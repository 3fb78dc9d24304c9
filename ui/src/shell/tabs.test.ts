import { Text } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import type { Split, Tab } from './app-state';
import type { Page } from './page';
import { type TabFields, beginTabSplit, closeAllTabs, closeOtherTabs, closeTab, placeSelection, reorderTabs, toggleTabPin } from './tabs';
import { removeTrashed } from './trash-removal';

function tab(id: string, page: Page): Tab {
  return { id, title: id, page };
}

const home = tab('tab-home', 'workspaceHome');
const a = tab('tab-a', { note: 'N/a' });
const b = tab('tab-b', { note: 'N/b' });

function splitOf(focusedPane: Split['focusedPane']): Split {
  return { orientation: 'horizontal', ratio: 0.5, secondaryTabIds: ['tab-b'], secondaryActiveId: 'tab-b', focusedPane };
}

function fields(split: Split | null): TabFields {
  return { tabs: [home, a, b], activeTabId: 'tab-a', split, selected: { note: 'N/a' } };
}

describe('placing a selection', () => {
  it('moves the focus to the secondary pane for a note already open there, without a second tab', () => {
    const placed = placeSelection(fields(splitOf('primary')), { note: 'N/b' }, 'u');
    expect(placed.pane).toBe('secondary');
    expect(placed.fields.tabs).toHaveLength(3);
    expect(placed.fields.split?.focusedPane).toBe('secondary');
    expect(placed.fields.activeTabId).toBe('tab-a');
  });

  it('opens a new page in the focused secondary pane', () => {
    const placed = placeSelection(fields(splitOf('secondary')), 'trash', '1234567890');
    expect(placed.fields.tabs.at(-1)?.id).toBe('tab-trash-12345678');
    expect(placed.fields.split?.secondaryTabIds).toEqual(['tab-b', 'tab-trash-12345678']);
    expect(placed.fields.split?.secondaryActiveId).toBe('tab-trash-12345678');
  });

  it('appends a tab in the primary pane without a split', () => {
    const placed = placeSelection(fields(null), { notebook: 'N' }, 'abcdef0123');
    expect(placed.fields.activeTabId).toBe('tab-notebook:N-abcdef01');
    expect(placed.fields.selected).toEqual({ notebook: 'N' });
  });
});

describe('closing and trashing tabs', () => {
  it.each([
    ['the only tab', { tabs: [home], activeTabId: 'tab-home', split: null, selected: 'workspaceHome' } as TabFields, 'tab-home'],
    ['a pinned tab', { tabs: [home, { ...a, isPinned: true }], activeTabId: 'tab-a', split: null, selected: { note: 'N/a' } } as TabFields, 'tab-a'],
  ])('does nothing for %s', (_name, given, id) => {
    expect(closeTab(given, id)).toEqual({ fields: {}, follow: null });
  });

  it('ends the split when the secondary pane loses its only tab', () => {
    const outcome = closeTab(fields(splitOf('secondary')), 'tab-b');
    expect(outcome.fields.split).toBeNull();
    expect(outcome.follow).toEqual({ note: 'N/a' });
  });

  it('activates the last primary tab when the active one closes', () => {
    const outcome = closeTab(fields(null), 'tab-a');
    expect(outcome.fields.activeTabId).toBe('tab-b');
    expect(outcome.follow).toEqual({ note: 'N/b' });
  });

  it('drops the split when trashing leaves one pane empty, and keeps the rest', () => {
    const removal = removeTrashed(
      { ...fields(splitOf('secondary')), favoriteKeys: new Set(['note:N/b', 'note:M/x']), expandedNotebooks: new Set(['N']), notePath: 'N/a', noteDraft: Text.of(['x']), loading: false },
      { path: 'N/b', kind: 'note' },
      'u',
    );
    expect(removal.fields.split).toBeNull();
    expect(removal.fields.tabs?.map((item) => item.id)).toEqual(['tab-home', 'tab-a']);
    expect(removal.fields.selected).toEqual({ note: 'N/a' });
    expect(removal.fields.favoriteKeys).toEqual(new Set(['note:M/x']));
    expect(removal.fields.notePath).toBeUndefined();
    expect(removal.reactivate).toEqual({ primary: 'tab-a', secondary: null });
  });
});

describe('closing many tabs', () => {
  const pinnedA = { ...a, isPinned: true };

  it.each([
    ['reuses the existing home tab', [a, home, b], 'tab-home'],
    ['makes a new home tab when none is left', [a, b], 'tab-home-abcdef'],
  ])('"全部关闭" without a pinned tab %s as the only tab', (_name, tabs, homeId) => {
    const outcome = closeAllTabs({ tabs, activeTabId: 'tab-b', split: null, selected: { note: 'N/b' } }, 'abcdef0123');
    expect(outcome.fields.tabs?.map((item) => item.id)).toEqual([homeId]);
    expect(outcome.fields.tabs?.[0]?.page).toBe('workspaceHome');
    expect(outcome.fields.activeTabId).toBe(homeId);
    expect(outcome.follow).toBe('workspaceHome');
  });

  it('"全部关闭" keeps the pinned tabs, ends the split and selects the first pinned tab', () => {
    const outcome = closeAllTabs({ ...fields(splitOf('secondary')), tabs: [pinnedA, home, b] }, 'u');
    expect(outcome.fields.tabs).toEqual([pinnedA]);
    expect(outcome.fields.split).toBeNull();
    expect(outcome.follow).toEqual({ note: 'N/a' });
  });

  it('"关闭其他标签" changes nothing when only pinned tabs are left besides the kept one', () => {
    expect(closeOtherTabs({ tabs: [pinnedA, home], activeTabId: 'tab-a', split: null, selected: { note: 'N/a' } }, 'tab-home')).toEqual({
      fields: {},
      follow: null,
    });
  });

  it.each([
    ['the active tab was removed', 'tab-b', null, 'tab-b', { note: 'N/b' }],
    ['the window was split', 'tab-a', splitOf('secondary'), 'tab-a', { note: 'N/a' }],
  ])('"关闭其他标签" keeps the tab and the pinned ones and selects the kept tab when %s', (_name, kept, split, active, follow) => {
    const outcome = closeOtherTabs({ ...fields(split), tabs: [{ ...home, isPinned: true }, a, b] }, kept);
    expect(outcome.fields.tabs?.map((item) => item.id)).toEqual(['tab-home', kept]);
    expect(outcome.fields.split).toBeNull();
    expect(outcome.fields.activeTabId).toBe(active);
    expect(outcome.follow).toEqual(follow);
  });
});

describe('splitting', () => {
  it.each([
    ['with a single tab', { tabs: [home], activeTabId: 'tab-home', split: null, selected: 'workspaceHome' } as TabFields, 'tab-home'],
    ['while already split', fields(splitOf('primary')), 'tab-a'],
    ['for an unknown tab', fields(null), 'tab-x'],
  ])('refuses to split %s', (_name, given, id) => {
    expect(beginTabSplit(given, id, 'horizontal')).toEqual({ fields: {}, follow: null });
  });

  it.each([
    ['another tab: the primary keeps the active one', 'tab-b', 'tab-a'],
    ['the active tab: the primary takes the last other tab', 'tab-a', 'tab-b'],
  ])('splits off %s', (_name, id, primaryActive) => {
    const outcome = beginTabSplit(fields(null), id, 'vertical');
    expect(outcome.fields.split).toEqual({ orientation: 'vertical', ratio: 0.5, secondaryTabIds: [id], secondaryActiveId: id, focusedPane: 'secondary' });
    expect(outcome.fields.activeTabId).toBe(primaryActive);
    expect(outcome.fields.selected).toBe(fields(null).tabs.find((item) => item.id === id)?.page);
  });

  it('activates the primary pane when its active tab closes while the secondary pane is focused', () => {
    const outcome = closeTab({ ...fields(splitOf('secondary')), activeTabId: 'tab-home' }, 'tab-home');
    expect(outcome.fields.activeTabId).toBe('tab-a');
    expect(outcome.fields.split?.focusedPane).toBe('primary');
    expect(outcome.fields.split?.secondaryTabIds).toEqual(['tab-b']);
    expect(outcome.follow).toEqual({ note: 'N/a' });
  });

  it('moves the secondary pane to its last tab when its active tab closes', () => {
    const c = tab('tab-c', 'trash');
    const split: Split = { ...splitOf('secondary'), secondaryTabIds: ['tab-c', 'tab-b'], secondaryActiveId: 'tab-c' };
    const outcome = closeTab({ ...fields(split), tabs: [home, a, b, c] }, 'tab-c');
    expect(outcome.fields.split).toMatchObject({ secondaryTabIds: ['tab-b'], secondaryActiveId: 'tab-b' });
    expect(outcome.fields.selected).toEqual({ note: 'N/b' });
    expect(outcome.follow).toBeNull();
  });
});

describe('ordering tabs', () => {
  const c = tab('tab-c', 'trash');
  const d = tab('tab-d', 'settings');

  it.each([
    ['without a split, to a later index', null, 'tab-home', 2, 'primary', ['tab-a', 'tab-b', 'tab-home', 'tab-c', 'tab-d'], null],
    ['with a fractional and too large index', null, 'tab-a', 9.7, 'primary', ['tab-home', 'tab-b', 'tab-c', 'tab-d', 'tab-a'], null],
    ['with a negative index', null, 'tab-c', -3, 'primary', ['tab-c', 'tab-home', 'tab-a', 'tab-b', 'tab-d'], null],
    ['in the primary pane: secondary tabs follow', ['tab-b', 'tab-d'], 'tab-c', 0, 'primary', ['tab-c', 'tab-home', 'tab-a', 'tab-b', 'tab-d'], ['tab-b', 'tab-d']],
    ['in the secondary pane', ['tab-b', 'tab-d'], 'tab-d', 0, 'secondary', undefined, ['tab-d', 'tab-b']],
  ] as const)('reorders %s', (_name, secondary, id, index, pane, order, secondaryOrder) => {
    const split = secondary === null ? null : { ...splitOf('primary'), secondaryTabIds: [...secondary] };
    const changed = reorderTabs({ tabs: [home, a, b, c, d], activeTabId: 'tab-a', split, selected: { note: 'N/a' } }, id, index, pane);
    expect(changed.tabs?.map((item) => item.id)).toEqual(order);
    if (secondaryOrder !== null) {
      expect(changed.split?.secondaryTabIds ?? split?.secondaryTabIds).toEqual(secondaryOrder);
    }
  });

  it('changes nothing when a tab moves to its own index', () => {
    expect(reorderTabs(fields(null), 'tab-a', 1.4, 'primary')).toEqual({});
  });

  it('puts pinned tabs first, keeping their order, and unpins in place', () => {
    const pinned = toggleTabPin(toggleTabPin([home, a, b], 'tab-b'), 'tab-a');
    expect(pinned.map((item) => [item.id, item.isPinned])).toEqual([
      ['tab-b', true],
      ['tab-a', true],
      ['tab-home', undefined],
    ]);
    expect(toggleTabPin(pinned, 'tab-a').map((item) => item.id)).toEqual(['tab-b', 'tab-a', 'tab-home']);
  });
});
