// Tab and split bookkeeping of one window, as pure functions on the navigation fields. Each
// returns the new fields and, where the page shown must change, the page to select next.
import type { AppFields, Pane, Split, Tab } from './app-state';
import { type Page, HOME, pageKey, pageTitle } from './page';

export type TabFields = Pick<AppFields, 'tabs' | 'activeTabId' | 'split' | 'selected'>;

export interface TabOutcome {
  fields: Partial<TabFields>;
  /** The page to select afterwards (through the navigation guard), if any. */
  follow: Page | null;
}

export const HOME_TAB_ID = 'tab-home';

/** The id of a new tab for a page; a replacement home tab has its own form. */
export function newTabId(page: Page | 'replacement-home', uuid: string): string {
  return page === 'replacement-home' ? 'tab-home-' + uuid.slice(0, 6) : 'tab-' + pageKey(page) + '-' + uuid.slice(0, 8);
}

export function makeTab(page: Page, uuid: string): Tab {
  return { id: newTabId(page, uuid), title: pageTitle(page), page };
}

export function makeHomeTab(uuid: string): Tab {
  return { id: newTabId('replacement-home', uuid), title: pageTitle(HOME), page: HOME };
}

export function paneOf(split: Split | null, id: string): Pane {
  return split?.secondaryTabIds.includes(id) ? 'secondary' : 'primary';
}

export function primaryTabs(fields: Pick<TabFields, 'tabs' | 'split'>): Tab[] {
  return fields.tabs.filter((tab) => paneOf(fields.split, tab.id) === 'primary');
}

function find(tabs: Tab[], id: string | null): Tab | undefined {
  return id === null ? undefined : tabs.find((tab) => tab.id === id);
}

/** Where selecting `page` puts it: its tab (reused or appended) in the focused pane. */
export function placeSelection(fields: TabFields, page: Page, uuid: string): { fields: TabFields; pane: Pane } {
  const key = pageKey(page);
  let tabs = fields.tabs;
  let tab = tabs.find((candidate) => pageKey(candidate.page) === key);
  if (!tab) {
    tab = makeTab(page, uuid);
    tabs = [...tabs, tab];
  }
  const split = fields.split;
  if (split === null) {
    return { fields: { tabs, activeTabId: tab.id, split, selected: page }, pane: 'primary' };
  }
  if (split.focusedPane === 'secondary' || paneOf(split, tab.id) === 'secondary') {
    const secondaryTabIds = split.secondaryTabIds.includes(tab.id) ? split.secondaryTabIds : [...split.secondaryTabIds, tab.id];
    return {
      fields: { tabs, activeTabId: fields.activeTabId, split: { ...split, secondaryTabIds, secondaryActiveId: tab.id, focusedPane: 'secondary' }, selected: page },
      pane: 'secondary',
    };
  }
  return { fields: { tabs, activeTabId: tab.id, split: { ...split, focusedPane: 'primary' }, selected: page }, pane: 'primary' };
}

const nothing: TabOutcome = { fields: {}, follow: null };

export function closeTab(fields: TabFields, id: string): TabOutcome {
  const index = fields.tabs.findIndex((tab) => tab.id === id);
  const closing = fields.tabs[index];
  if (!closing || closing.isPinned || fields.tabs.length <= 1) {
    return nothing;
  }
  const tabs = fields.tabs.filter((tab) => tab.id !== id);
  const split = fields.split;
  if (split !== null && paneOf(split, id) === 'secondary') {
    const secondaryTabIds = split.secondaryTabIds.filter((other) => other !== id);
    if (secondaryTabIds.length === 0) {
      // The split ends; the body shows the primary pane's active tab, as every other way out of a split does.
      const active = find(tabs, fields.activeTabId) ?? tabs[Math.max(0, index - 1)] ?? tabs[0];
      return { fields: { tabs, split: null, activeTabId: active?.id ?? null }, follow: active?.page ?? HOME };
    }
    if (split.secondaryActiveId !== id) {
      return { fields: { tabs, split: { ...split, secondaryTabIds } }, follow: null };
    }
    const nextId = secondaryTabIds[secondaryTabIds.length - 1] ?? null;
    const next = find(tabs, nextId);
    const selected = split.focusedPane === 'secondary' && next ? next.page : fields.selected;
    return { fields: { tabs, split: { ...split, secondaryTabIds, secondaryActiveId: nextId }, selected }, follow: null };
  }
  const primary = primaryTabs({ tabs, split });
  if (split !== null && primary.length === 0) {
    const next = find(tabs, split.secondaryActiveId) ?? tabs[0];
    return { fields: { tabs, split: null, activeTabId: next?.id ?? null }, follow: next?.page ?? HOME };
  }
  if (fields.activeTabId === id) {
    // Activating the primary pane's next tab focuses that pane, so the selection lands there.
    const last = primary[primary.length - 1];
    const focused = split === null ? {} : { split: { ...split, focusedPane: 'primary' as const } };
    return { fields: { tabs, activeTabId: last?.id ?? null, ...focused }, follow: last?.page ?? HOME };
  }
  return { fields: { tabs }, follow: null };
}

export function closeOtherTabs(fields: TabFields, id: string): TabOutcome {
  const kept = find(fields.tabs, id);
  if (!kept) {
    return nothing;
  }
  const tabs = fields.tabs.filter((tab) => tab.id === id || tab.isPinned);
  if (tabs.length === fields.tabs.length) {
    return nothing;
  }
  const activeKept = find(tabs, fields.activeTabId) !== undefined;
  if (!activeKept) {
    const next = find(tabs, id) ?? tabs[0];
    return { fields: { tabs, split: null, activeTabId: next?.id ?? null }, follow: next?.page ?? HOME };
  }
  if (fields.split !== null) {
    return { fields: { tabs, split: null, activeTabId: kept.id }, follow: kept.page };
  }
  return { fields: { tabs, split: null }, follow: null };
}

export function closeAllTabs(fields: TabFields, uuid: string): TabOutcome {
  const pinned = fields.tabs.filter((tab) => tab.isPinned);
  const first = pinned[0];
  if (first) {
    return { fields: { tabs: pinned, split: null, activeTabId: first.id }, follow: first.page };
  }
  const home = fields.tabs.find((tab) => pageKey(tab.page) === pageKey(HOME)) ?? makeHomeTab(uuid);
  return { fields: { tabs: [home], split: null, activeTabId: home.id }, follow: HOME };
}

function moveItem<T>(list: T[], from: number, to: number): T[] {
  const copy = [...list];
  const [item] = copy.splice(from, 1);
  if (item !== undefined) {
    copy.splice(to, 0, item);
  }
  return copy;
}

export function reorderTabs(fields: TabFields, id: string, index: number, pane: Pane): Partial<TabFields> {
  const split = fields.split;
  if (split !== null && pane === 'secondary') {
    const from = split.secondaryTabIds.indexOf(id);
    const to = Math.min(Math.max(0, Math.floor(index)), split.secondaryTabIds.length - 1);
    return from < 0 || from === to ? {} : { split: { ...split, secondaryTabIds: moveItem(split.secondaryTabIds, from, to) } };
  }
  if (split !== null) {
    const primary = primaryTabs(fields);
    const from = primary.findIndex((tab) => tab.id === id);
    const to = Math.min(Math.max(0, Math.floor(index)), primary.length - 1);
    if (from < 0 || from === to) {
      return {};
    }
    const secondary = fields.tabs.filter((tab) => paneOf(split, tab.id) === 'secondary');
    return { tabs: [...moveItem(primary, from, to), ...secondary] };
  }
  const from = fields.tabs.findIndex((tab) => tab.id === id);
  const to = Math.min(Math.max(0, Math.floor(index)), fields.tabs.length - 1);
  return from < 0 || from === to ? {} : { tabs: moveItem(fields.tabs, from, to) };
}

/** Flips the pin, then stably puts pinned tabs first. */
export function toggleTabPin(tabs: Tab[], id: string): Tab[] {
  const flipped = tabs.map((tab) => (tab.id === id ? { ...tab, isPinned: !tab.isPinned } : tab));
  return [...flipped.filter((tab) => tab.isPinned), ...flipped.filter((tab) => !tab.isPinned)];
}

export function beginTabSplit(fields: TabFields, id: string, orientation: Split['orientation']): TabOutcome {
  const tab = find(fields.tabs, id);
  if (fields.split !== null || fields.tabs.length < 2 || !tab) {
    return nothing;
  }
  const others = fields.tabs.filter((other) => other.id !== id);
  const activeTabId = fields.activeTabId !== id && find(others, fields.activeTabId) ? fields.activeTabId : (others[others.length - 1]?.id ?? null);
  return {
    fields: {
      activeTabId,
      split: { orientation, ratio: 0.5, secondaryTabIds: [id], secondaryActiveId: id, focusedPane: 'secondary' },
      selected: tab.page,
    },
    follow: null,
  };
}

export function endTabSplit(fields: TabFields): TabOutcome {
  const split = fields.split;
  if (split === null) {
    return nothing;
  }
  const focusedId = split.focusedPane === 'secondary' ? split.secondaryActiveId : fields.activeTabId;
  const next = find(fields.tabs, focusedId) ?? fields.tabs[0];
  return { fields: { split: null, activeTabId: next?.id ?? null }, follow: next?.page ?? HOME };
}

/** Keeps a split ratio within 0.2..0.8. */
export function clampRatio(ratio: number): number {
  return Math.min(0.8, Math.max(0.2, ratio));
}
