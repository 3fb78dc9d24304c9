// The per-window application store: navigation state, the library tree, and every action that
// changes them. The store is changed only after the core command behind an action succeeded.
import { Text } from '@codemirror/state';
import { createStore, type StoreApi } from 'zustand/vanilla';
import type { StagedEdit } from '../drafts/drafts-store';
import { textOf } from '../drafts/text-object';
import { t, translateError } from '../i18n';
import type { AppFields, AppState, Pane } from './app-state';
import type { Client, ClientDrafts } from './client';
import type { LibraryNotebook, PathChange } from './commands';
import {
  type StorageLike,
  clampSidebarWidth,
  readFavorites,
  readSidebarWidth,
  writeFavorites,
  writeSidebarWidth,
} from './layout-prefs';
import { type Page, HOME, isNotePage, lastSegment, pageKey, pageTitle } from './page';
import { applyPathChangeToFields } from './path-change';
import * as tabOps from './tabs';
import { removeTrashed } from './trash-removal';
import { mergeTree } from './tree-merge';

/** What the store needs of the window's drafts store. */
export interface StoreDrafts extends ClientDrafts {
  open(path: string): Promise<string>;
  openText(path: string): Promise<Text>;
  stage(path: string, text: string | Text, edit?: StagedEdit): void;
  save(path: string): Promise<void>;
  checkExternal(path: string): Promise<void>;
  readonly documents: ReadonlyMap<string, { draft: string; readonly draftText: Text }>;
}

export interface StoreDeps {
  client: Client;
  drafts: StoreDrafts;
  storage: StorageLike | null;
  uuid: () => string;
}

function message(error: unknown): string {
  return translateError(typeof error === 'string' ? error : error instanceof Error ? error.message : String(error));
}

function findNotebook(tree: LibraryNotebook[], path: string): LibraryNotebook | undefined {
  for (const notebook of tree) {
    if (notebook.id === path) {
      return notebook;
    }
    if (path.startsWith(notebook.id + '/')) {
      const found = findNotebook(notebook.children, path);
      if (found) {
        return found;
      }
    }
  }
  return undefined;
}

function parentOf(path: string): string {
  return path.slice(0, Math.max(0, path.lastIndexOf('/')));
}

function initialFields(storage: StorageLike | null): AppFields {
  return {
    notebooks: [],
    selected: HOME,
    tabs: [{ id: tabOps.HOME_TAB_ID, title: pageTitle(HOME), page: HOME }],
    activeTabId: tabOps.HOME_TAB_ID,
    split: null,
    notePath: null,
    noteDraft: Text.empty,
    sidebarCollapsed: false,
    sidebarWidth: readSidebarWidth(storage),
    expandedNotebooks: new Set(),
    searchText: '',
    trashCount: 0,
    favoriteKeys: readFavorites(storage),
    loading: false,
    error: null,
  };
}

export function createAppStore({ client, drafts, storage, uuid }: StoreDeps): StoreApi<AppState> {
  return createStore<AppState>()((set, get) => {
    /** Saves every draft; on failure shows why and tells the navigation to stop. */
    async function guard(): Promise<boolean> {
      try {
        await drafts.flush();
        return true;
      } catch (error) {
        set({ error: t('保存失败，已保留当前编辑：{0}', message(error)) });
        return false;
      }
    }

    /** Runs a library action; a failure goes to the banner, and is rethrown when asked. */
    async function library<T>(run: () => Promise<T>, rethrow: boolean): Promise<T | undefined> {
      try {
        return await run();
      } catch (error) {
        set({ error: message(error) });
        if (rethrow) {
          throw error;
        }
        return undefined;
      }
    }

    // The revision the tree on screen was listed at: an unchanged library is confirmed by it
    // alone, without listing every note again.
    let listedRevision: string | null = null;

    async function loadTree(): Promise<{ tree: LibraryNotebook[]; trashCount: number }> {
      const revision = await client.libraryRevision();
      const [tree, trash] = await Promise.all([client.listNotebooks(), client.listTrash()]);
      listedRevision = revision;
      return { tree, trashCount: trash.length };
    }

    function expand(path: string | null): void {
      if (path === null || path === '' || get().expandedNotebooks.has(path)) {
        return;
      }
      set({ expandedNotebooks: new Set([...get().expandedNotebooks, path]) });
    }

    function storeFavorites(favoriteKeys: ReadonlySet<string>): void {
      writeFavorites(storage, favoriteKeys);
    }

    function applyChangeToStore(change: Pick<PathChange, 'from' | 'to' | 'kind'>): void {
      const fields = applyPathChangeToFields(get(), change);
      set(fields);
      if (fields.favoriteKeys) {
        storeFavorites(fields.favoriteKeys);
      }
    }

    /** Opens a note in the unsplit body, applying the text only if the note is still selected. */
    async function openInBody(path: string): Promise<void> {
      const key = pageKey({ note: path });
      try {
        const text = await drafts.openText(path);
        if (pageKey(get().selected) === key) {
          set({ notePath: path, noteDraft: text, loading: false });
        }
      } catch (error) {
        set({ loading: false, error: message(error) });
      }
    }

    async function selectPage(page: Page): Promise<void> {
      const placed = tabOps.placeSelection(get(), page, uuid());
      if (isNotePage(page)) {
        const primary = placed.pane === 'primary';
        set({ ...placed.fields, ...(primary ? { loading: true } : {}) });
        if (primary) {
          await openInBody(page.note);
        }
        return;
      }
      set({ ...placed.fields, notePath: null, noteDraft: Text.empty });
    }

    async function follow(outcome: tabOps.TabOutcome): Promise<void> {
      set(outcome.fields);
      if (outcome.follow !== null) {
        await selectPage(outcome.follow);
      }
    }

    async function activate(id: string, pane?: Pane): Promise<void> {
      const state = get();
      const tab = state.tabs.find((candidate) => candidate.id === id);
      if (!tab) {
        return;
      }
      const split = state.split;
      if (split !== null && (pane ?? tabOps.paneOf(split, id)) === 'secondary') {
        set({ split: { ...split, secondaryActiveId: id, focusedPane: 'secondary' }, selected: tab.page });
        return;
      }
      set({ activeTabId: id, ...(split !== null ? { split: { ...split, focusedPane: 'primary' as const } } : {}) });
      await selectPage(tab.page);
    }

    async function trash(path: string, kind: 'note' | 'notebook'): Promise<void> {
      await library(async () => {
        const current = get().notePath;
        if (current !== null && (current === path || (kind === 'notebook' && current.startsWith(path + '/')))) {
          await drafts.save(current);
        }
        await (kind === 'note' ? client.moveNoteToTrash(path) : client.moveNotebookToTrash(path));
        const removal = removeTrashed(get(), { path, kind }, uuid());
        set(removal.fields);
        if (removal.fields.favoriteKeys) {
          storeFavorites(removal.fields.favoriteKeys);
        }
        await get().refresh();
        if (removal.reactivate !== null) {
          if (removal.reactivate.primary !== null) {
            await activate(removal.reactivate.primary, 'primary');
          }
          if (removal.reactivate.secondary !== null) {
            await activate(removal.reactivate.secondary, 'secondary');
          }
        }
      }, false);
    }

    async function reselectMoved(from: string, to: string): Promise<void> {
      const selected = get().selected;
      if (isNotePage(selected) && (selected.note === from || selected.note === to)) {
        await selectPage({ note: to });
      }
    }

    return {
      ...initialFields(storage),

      async bootstrap() {
        set({ loading: true });
        try {
          const { tree, trashCount } = await loadTree();
          set({ notebooks: tree, trashCount, expandedNotebooks: new Set([...get().expandedNotebooks, ...tree.map((notebook) => notebook.id)]) });
        } catch (error) {
          set({ error: message(error) });
        } finally {
          set({ loading: false });
        }
      },

      async refresh() {
        if (listedRevision !== null && (await client.libraryRevision()) === listedRevision) {
          return;
        }
        const { tree, trashCount } = await loadTree();
        const state = get();
        const notebooks = mergeTree(state.notebooks, tree);
        if (notebooks !== state.notebooks || trashCount !== state.trashCount) {
          set({ notebooks, trashCount });
        }
      },

      async select(page) {
        if (await guard()) {
          await selectPage(page);
        }
      },

      async activateTab(id, pane) {
        if (await guard()) {
          await activate(id, pane);
        }
      },

      async closeTab(id) {
        if (await guard()) {
          await follow(tabOps.closeTab(get(), id));
        }
      },

      async closeOtherTabs(id) {
        if (await guard()) {
          await follow(tabOps.closeOtherTabs(get(), id));
        }
      },

      async closeAllTabs() {
        if (await guard()) {
          await follow(tabOps.closeAllTabs(get(), uuid()));
        }
      },

      reorderTabs(id, index, pane) {
        set(tabOps.reorderTabs(get(), id, index, pane));
      },

      async beginTabSplit(id, orientation) {
        if (await guard()) {
          await follow(tabOps.beginTabSplit(get(), id, orientation));
        }
      },

      async endTabSplit() {
        if (await guard()) {
          await follow(tabOps.endTabSplit(get()));
        }
      },

      setSplitRatio(ratio) {
        const split = get().split;
        if (split !== null) {
          set({ split: { ...split, ratio: tabOps.clampRatio(ratio) } });
        }
      },

      focusSplitPane(pane) {
        const split = get().split;
        if (split !== null) {
          set({ split: { ...split, focusedPane: pane } });
        }
      },

      toggleTabPin(id) {
        set({ tabs: tabOps.toggleTabPin(get().tabs, id) });
      },

      async reloadTab(id) {
        const tab = get().tabs.find((candidate) => candidate.id === id);
        if (!tab) {
          return;
        }
        if (!isNotePage(tab.page)) {
          await get().select(tab.page);
          return;
        }
        try {
          const text = await drafts.openText(tab.page.note);
          if (get().activeTabId === id) {
            set({ notePath: tab.page.note, noteDraft: text });
          }
        } catch (error) {
          set({ error: message(error) });
        }
      },

      toggleFavorite(page) {
        const key = pageKey(page);
        const favoriteKeys = new Set(get().favoriteKeys);
        if (!favoriteKeys.delete(key)) {
          favoriteKeys.add(key);
        }
        set({ favoriteKeys });
        storeFavorites(favoriteKeys);
      },

      deleteNote: (path) => trash(path, 'note'),
      deleteNotebook: (path) => trash(path, 'notebook'),

      async renameNote(path, title) {
        const to = (await library(async () => {
          const change = await client.renameNote(path, title);
          applyChangeToStore(change);
          await get().refresh();
          const state = get();
          if (pageKey(state.selected) === pageKey({ note: change.to })) {
            const active = state.activeTabId;
            if (active !== null && state.tabs.some((tab) => tab.id === active)) {
              await get().reloadTab(active);
            } else {
              set({ notePath: change.to, noteDraft: await drafts.openText(change.to) });
            }
          }
          return change.to;
        }, true)) as string;
        return to;
      },

      async renameNotebook(path, name) {
        await library(async () => {
          applyChangeToStore(await client.renameNotebook(path, name));
          await get().refresh();
        }, false);
      },

      async setNotebookIcon(path, icon) {
        await library(async () => {
          await client.setNotebookIcon(path, icon);
          await get().refresh();
        }, false);
      },

      async setNotebookColor(path, colorHex) {
        await library(async () => {
          await client.setNotebookColor(path, colorHex);
          await get().refresh();
        }, false);
      },

      async setNotebookAppearance(path, icon, colorHex) {
        await library(async () => {
          await client.setNotebookAppearance(path, icon, colorHex);
          await get().refresh();
        }, false);
      },

      async setNoteIcon(path, icon) {
        await library(async () => {
          await client.setNoteIcon(path, icon);
          await get().refresh();
        }, false);
      },

      async setNoteAppearance(path, icon, colorHex) {
        await library(async () => {
          await client.setNoteAppearance(path, icon, colorHex);
          await get().refresh();
        }, false);
      },

      async moveNote(path, notebookPath) {
        await library(async () => {
          const change = await client.moveNote(path, notebookPath);
          applyChangeToStore(change);
          await get().refresh();
          expand(notebookPath);
          await reselectMoved(change.from, change.to);
        }, false);
      },

      async moveNoteToNotebook(path, notebookPath, beforePath) {
        await library(async () => {
          const state = get();
          const source = findNotebook(state.notebooks, parentOf(path));
          const note = source?.notes.find((entry) => entry.id === path);
          if (!note) {
            throw t('笔记不存在');
          }
          const target = findNotebook(state.notebooks, notebookPath);
          if (!target) {
            throw t('目标笔记本不存在');
          }
          const before = beforePath === null ? undefined : target.notes.find((entry) => entry.id === beforePath)?.title;
          const order = (title: string) => {
            const titles = target.notes.map((entry) => entry.title).filter((other) => other !== title);
            const at = before === undefined ? -1 : titles.indexOf(before);
            titles.splice(at < 0 ? titles.length : at, 0, title);
            return titles;
          };
          let to = path;
          if (source?.id === target.id) {
            await client.reorderNotes(target.id, order(note.title));
          } else {
            const change = await client.moveNote(path, target.id);
            applyChangeToStore(change);
            to = change.to;
            await client.reorderNotes(target.id, order(lastSegment(change.to)));
          }
          await get().refresh();
          await reselectMoved(path, to);
        }, true);
      },

      async moveNotebookToParent(path, parentPath, beforePath) {
        return (await library(async () => {
          const change = await client.moveNotebook(path, parentPath, beforePath);
          applyChangeToStore(change);
          await get().refresh();
          expand(parentPath);
          return change.to;
        }, true)) as string;
      },

      async createNoteInNotebook(notebookPath) {
        return (await library(async () => {
          const path = await client.createNote(notebookPath);
          await get().refresh();
          expand(notebookPath);
          await get().select({ note: path });
          return path;
        }, true)) as string;
      },

      async createChildNotebook(parentPath) {
        return (await library(async () => {
          const path = await client.createNotebook(parentPath);
          await get().refresh();
          expand(parentPath);
          await get().select({ notebook: path });
          return path;
        }, true)) as string;
      },

      async createQuickNote() {
        return (await library(async () => {
          let notebook = get().notebooks[0]?.id;
          if (notebook === undefined) {
            notebook = await client.createNotebook(null);
            await get().refresh();
          }
          const path = await client.createNote(notebook);
          await get().refresh();
          expand(notebook);
          await get().select({ note: path });
          return path;
        }, true)) as string;
      },

      async createRootNotebook() {
        return (await library(async () => {
          const path = await client.createNotebook(null);
          await get().refresh();
          await get().select({ notebook: path });
          return path;
        }, true)) as string;
      },

      async revealPath(path) {
        await library(() => client.revealInFinder(path), false);
      },

      setDraft(text, edit) {
        const path = get().notePath;
        if (path !== null) {
          drafts.stage(path, text, edit);
        }
        // The store shows the draft's own text object, so the editor knows its echo by identity.
        const shown = path === null ? undefined : drafts.documents.get(path)?.draftText;
        set({ noteDraft: shown ?? (typeof text === 'string' ? textOf(text) : text) });
      },

      async saveDraft() {
        const path = get().notePath;
        if (path === null) {
          return;
        }
        await drafts.open(path);
        drafts.stage(path, get().noteDraft);
        await drafts.save(path);
      },

      async applyPathChange(change) {
        await drafts.relocate(change);
        applyChangeToStore(change);
        const path = get().notePath;
        const document = path === null ? undefined : drafts.documents.get(path);
        if (document) {
          set({ noteDraft: document.draftText });
        }
        for (const open of [...drafts.documents.keys()]) {
          await drafts.checkExternal(open);
        }
        await get().refresh();
      },

      toggleSidebar() {
        set({ sidebarCollapsed: !get().sidebarCollapsed });
      },

      setSidebarWidth(px) {
        const sidebarWidth = clampSidebarWidth(px);
        set({ sidebarWidth });
        writeSidebarWidth(storage, sidebarWidth);
      },

      toggleNotebook(path) {
        const expandedNotebooks = new Set(get().expandedNotebooks);
        if (!expandedNotebooks.delete(path)) {
          expandedNotebooks.add(path);
        }
        set({ expandedNotebooks });
      },

      setSearchText(searchText) {
        set({ searchText });
      },

      setError(error) {
        set({ error });
      },

      clearError() {
        set({ error: null });
      },
    };
  });
}
