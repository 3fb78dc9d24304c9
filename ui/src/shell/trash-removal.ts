// Forgetting an item that went to the trash: its tabs, favourites and expanded rows, and for a
// notebook everything beneath it.
import { Text } from '@codemirror/state';
import type { AppFields } from './app-state';
import { type Page, isNotebookPage, isNotePage } from './page';
import { type TabFields, makeHomeTab, paneOf, primaryTabs } from './tabs';

type Removed = { path: string; kind: 'note' | 'notebook' };

function affectedPath(path: string, removed: Removed): boolean {
  return path === removed.path || (removed.kind === 'notebook' && path.startsWith(removed.path + '/'));
}

function affectedPage(page: Page, removed: Removed): boolean {
  if (isNotePage(page)) {
    return affectedPath(page.note, removed);
  }
  return removed.kind === 'notebook' && isNotebookPage(page) && affectedPath(page.notebook, removed);
}

function affectedKey(key: string, removed: Removed): boolean {
  if (key.startsWith('note:')) {
    return affectedPath(key.slice('note:'.length), removed);
  }
  return removed.kind === 'notebook' && key.startsWith('notebook:') && affectedPath(key.slice('notebook:'.length), removed);
}

type Fields = TabFields & Pick<AppFields, 'favoriteKeys' | 'expandedNotebooks' | 'notePath' | 'noteDraft' | 'loading'>;

export interface Removal {
  fields: Partial<Fields>;
  /** The active tabs to activate again because what was shown went away. */
  reactivate: { primary: string | null; secondary: string | null } | null;
}

/** The fields without the trashed item; `uuid` names a new home tab when none would remain. */
export function removeTrashed(fields: Fields, removed: Removed, uuid: string): Removal {
  let tabs = fields.tabs.filter((tab) => !affectedPage(tab.page, removed));
  if (tabs.length === 0) {
    tabs = [makeHomeTab(uuid)];
  }
  const exists = (id: string | null) => id !== null && tabs.some((tab) => tab.id === id);

  let split = fields.split;
  if (split !== null) {
    const secondaryTabIds = split.secondaryTabIds.filter(exists);
    const primaryLeft = tabs.some((tab) => !secondaryTabIds.includes(tab.id));
    split =
      secondaryTabIds.length > 0 && primaryLeft
        ? { ...split, secondaryTabIds, secondaryActiveId: exists(split.secondaryActiveId) ? split.secondaryActiveId : (secondaryTabIds[0] ?? null) }
        : null;
  }

  const primary = primaryTabs({ tabs, split });
  const activeTabId =
    exists(fields.activeTabId) && fields.activeTabId !== null && paneOf(split, fields.activeTabId) === 'primary'
      ? fields.activeTabId
      : (primary[0]?.id ?? null);
  const focusedId = split?.focusedPane === 'secondary' ? split.secondaryActiveId : activeTabId;
  const selected = tabs.find((tab) => tab.id === focusedId)?.page ?? tabs[0]?.page ?? fields.selected;

  const noteGone = fields.notePath !== null && affectedPath(fields.notePath, removed);
  const splitEnded = fields.split !== null && split === null;
  const changed: Partial<Fields> = {
    tabs,
    split,
    activeTabId,
    selected,
    favoriteKeys: new Set([...fields.favoriteKeys].filter((key) => !affectedKey(key, removed))),
    expandedNotebooks: new Set([...fields.expandedNotebooks].filter((path) => removed.kind === 'note' || !affectedPath(path, removed))),
  };
  if (noteGone) {
    Object.assign(changed, { notePath: null, noteDraft: Text.empty, loading: false });
  }
  const reactivate =
    noteGone || activeTabId !== fields.activeTabId || splitEnded
      ? { primary: activeTabId, secondary: split?.focusedPane === 'secondary' ? split.secondaryActiveId : null }
      : null;
  return { fields: changed, reactivate };
}
