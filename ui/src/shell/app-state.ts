// The shape of the per-window application store: navigation state and the actions on it.
import type { Text } from '@codemirror/state';
import type { StagedEdit } from '../drafts/drafts-store';
import type { LibraryNotebook, PathChange } from './commands';
import type { Page } from './page';

export interface Tab {
  id: string;
  title: string;
  page: Page;
  isPinned?: boolean;
}

export type Pane = 'primary' | 'secondary';

export interface Split {
  orientation: 'horizontal' | 'vertical';
  ratio: number;
  secondaryTabIds: string[];
  secondaryActiveId: string | null;
  focusedPane: Pane;
}

export interface AppFields {
  notebooks: LibraryNotebook[];
  selected: Page;
  tabs: Tab[];
  activeTabId: string | null;
  split: Split | null;
  notePath: string | null;
  /** The body's note text, as the editor's text object (`toString()` gives the text). */
  noteDraft: Text;
  sidebarCollapsed: boolean;
  sidebarWidth: number;
  expandedNotebooks: ReadonlySet<string>;
  searchText: string;
  trashCount: number;
  favoriteKeys: ReadonlySet<string>;
  loading: boolean;
  error: string | null;
}

export interface AppActions {
  bootstrap(): Promise<void>;
  refresh(): Promise<void>;
  select(page: Page): Promise<void>;
  activateTab(id: string, pane?: Pane): Promise<void>;
  closeTab(id: string): Promise<void>;
  closeOtherTabs(id: string): Promise<void>;
  closeAllTabs(): Promise<void>;
  reorderTabs(id: string, index: number, pane: Pane): void;
  beginTabSplit(id: string, orientation: Split['orientation']): Promise<void>;
  endTabSplit(): Promise<void>;
  setSplitRatio(ratio: number): void;
  focusSplitPane(pane: Pane): void;
  toggleTabPin(id: string): void;
  reloadTab(id: string): Promise<void>;
  toggleFavorite(page: Page): void;
  deleteNote(path: string): Promise<void>;
  deleteNotebook(path: string): Promise<void>;
  renameNote(path: string, title: string): Promise<string>;
  renameNotebook(path: string, name: string): Promise<void>;
  setNotebookIcon(path: string, icon: string): Promise<void>;
  setNotebookColor(path: string, colorHex: string | null): Promise<void>;
  setNotebookAppearance(path: string, icon: string, colorHex: string | null): Promise<void>;
  setNoteIcon(path: string, icon: string): Promise<void>;
  setNoteAppearance(path: string, icon: string, colorHex: string | null): Promise<void>;
  moveNote(path: string, notebookPath: string): Promise<void>;
  moveNoteToNotebook(path: string, notebookPath: string, beforePath: string | null): Promise<void>;
  moveNotebookToParent(path: string, parentPath: string | null, beforePath: string | null): Promise<string>;
  createNoteInNotebook(notebookPath: string): Promise<string>;
  createChildNotebook(parentPath: string): Promise<string>;
  createQuickNote(): Promise<string>;
  createRootNotebook(): Promise<string>;
  revealPath(path: string): Promise<void>;
  /** Stages the body's text (with the editor's changes that made it, when known) and shows it. */
  setDraft(text: Text | string, edit?: StagedEdit): void;
  saveDraft(): Promise<void>;
  applyPathChange(change: PathChange): Promise<void>;
  toggleSidebar(): void;
  setSidebarWidth(px: number): void;
  toggleNotebook(path: string): void;
  setSearchText(text: string): void;
  setError(message: string | null): void;
  clearError(): void;
}

export type AppState = AppFields & AppActions;
