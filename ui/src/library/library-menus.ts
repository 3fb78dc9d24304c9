// The context menus of the tree's rows: which entries a notebook or a note offers, and when.
import { t } from '../i18n';
import type { MenuItem } from '../shell/ContextMenu';

export type ImportKind = 'files' | 'folder';

export interface NotebookMenuState {
  /** Only top-level notebooks can get a child from the menu. */
  isTopLevel: boolean;
  isFirstSibling: boolean;
  isLastSibling: boolean;
  /** An import or other transfer is running. */
  transferBusy: boolean;
}

export interface NotebookMenuActions {
  newNote(): void;
  importMarkdown(kind: ImportKind): void;
  newFolder(): void;
  rename(): void;
  moveUp(): void;
  moveDown(): void;
  changeIcon(): void;
  reveal(): void;
  remove(): void;
}

export interface NoteMenuActions {
  toggleFavorite(): void;
  rename(): void;
  changeIcon(): void;
  move(): void;
  reveal(): void;
  remove(): void;
}

function separator(id: string): MenuItem {
  return { id, label: '', separator: true };
}

// Windows here are the system's own: items are revealed in the file manager, not a named one.
function revealLabel(): string {
  return t('打开文件夹');
}

/** The entries of a notebook row's context menu. */
export function notebookMenuItems(state: NotebookMenuState, actions: NotebookMenuActions): MenuItem[] {
  return [
    { id: 'new-note', label: t('新建笔记'), onSelect: actions.newNote },
    {
      id: 'import',
      label: t('导入'),
      disabled: state.transferBusy,
      submenu: [
        { id: 'import-files', label: t('Markdown 文件…'), onSelect: () => actions.importMarkdown('files') },
        { id: 'import-folder', label: t('文件夹中的 Markdown…'), onSelect: () => actions.importMarkdown('folder') },
      ],
    },
    ...(state.isTopLevel ? [{ id: 'new-folder', label: t('新建文件夹'), onSelect: actions.newFolder }] : []),
    separator('sep-edit'),
    { id: 'rename', label: t('重命名'), onSelect: actions.rename },
    { id: 'move-up', label: t('上移'), disabled: state.isFirstSibling, onSelect: actions.moveUp },
    { id: 'move-down', label: t('下移'), disabled: state.isLastSibling, onSelect: actions.moveDown },
    { id: 'change-icon', label: t('更改图标…'), onSelect: actions.changeIcon },
    { id: 'reveal', label: revealLabel(), onSelect: actions.reveal },
    separator('sep-delete'),
    { id: 'delete', label: t('删除笔记本'), danger: true, onSelect: actions.remove },
  ];
}

/** The entries of a note row's context menu. */
export function noteMenuItems(state: { isFavorite: boolean }, actions: NoteMenuActions): MenuItem[] {
  return [
    { id: 'favorite', label: state.isFavorite ? t('取消收藏') : t('收藏'), onSelect: actions.toggleFavorite },
    { id: 'rename', label: t('重命名'), onSelect: actions.rename },
    { id: 'change-icon', label: t('更改图标…'), onSelect: actions.changeIcon },
    { id: 'move', label: t('移动笔记…'), onSelect: actions.move },
    { id: 'reveal', label: revealLabel(), onSelect: actions.reveal },
    separator('sep-delete'),
    { id: 'delete', label: t('删除笔记'), danger: true, onSelect: actions.remove },
  ];
}
