import { describe, expect, it } from 'vitest';
import type { Split, Tab } from './app-state';
import type { Page } from './page';
import { type TabFields, closeTab, placeSelection } from './tabs';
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
      { ...fields(splitOf('secondary')), favoriteKeys: new Set(['note:N/b', 'note:M/x']), expandedNotebooks: new Set(['N']), notePath: 'N/a', noteDraft: 'x', loading: false },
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
