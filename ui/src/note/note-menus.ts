// The note page's menus as item lists for the shell's context menu: the page menu behind "more",
// the editor's context menu and the outline's own menu.
import { t } from '../i18n';
import type { MenuItem } from '../shell/ContextMenu';
import { insertChoices } from './insert-choices';
import type { InsertKind } from '../format';
import type { ViewMode } from './view-mode';

export interface PageMenuState {
  mode: ViewMode;
  outlineOpen: boolean;
  historyOpen: boolean;
}

export interface PageMenuActions {
  toggleOutline(): void;
  toggleReading(): void;
  toggleSource(): void;
  toggleHistory(): void;
}

export interface EditorMenuActions extends PageMenuActions {
  clipboard(action: 'cut' | 'copy' | 'paste'): void;
  /** Runs an insert choice: `image` opens the dialog, `callout` inserts a callout. */
  insert(kind: InsertKind): void;
}

function viewItems(state: PageMenuState, actions: PageMenuActions): MenuItem[] {
  return [
    { id: 'outline', label: t('标题大纲'), checked: state.outlineOpen, onSelect: actions.toggleOutline },
    { id: 'sep-modes', label: '', separator: true },
    { id: 'reading', label: t('阅读模式'), checked: state.mode === 'reading', onSelect: actions.toggleReading },
    { id: 'source', label: t('源码模式'), checked: state.mode === 'source', onSelect: actions.toggleSource },
    { id: 'sep-history', label: '', separator: true },
    { id: 'history', label: t('历史版本'), checked: state.historyOpen, onSelect: actions.toggleHistory },
  ];
}

/** The page menu: the outline, the two modes and the version history. */
export function pageMenuItems(state: PageMenuState, actions: PageMenuActions): MenuItem[] {
  return viewItems(state, actions);
}

/** The editor's context menu for the selected text: clipboard, insert, then the page's views. */
export function editorMenuItems(selectedText: string, state: PageMenuState, actions: EditorMenuActions): MenuItem[] {
  const blank = selectedText.trim() === '';
  return [
    { id: 'cut', label: t('剪切'), disabled: blank, onSelect: () => actions.clipboard('cut') },
    { id: 'copy', label: t('复制'), disabled: blank, onSelect: () => actions.clipboard('copy') },
    { id: 'paste', label: t('粘贴'), onSelect: () => actions.clipboard('paste') },
    { id: 'sep-insert', label: '', separator: true },
    {
      id: 'insert',
      label: t('插入'),
      // A read-only editor takes no insertion.
      disabled: state.mode === 'reading',
      submenu: insertChoices().map((choice) => ({ id: 'insert-' + choice.kind, label: choice.label, onSelect: () => actions.insert(choice.kind) })),
    },
    { id: 'sep-views', label: '', separator: true },
    ...viewItems(state, actions),
  ];
}

/** The outline panel's own menu. */
export function outlineMenuItems(close: () => void): MenuItem[] {
  return [{ id: 'close-outline', label: t('关闭标题大纲'), onSelect: close }];
}
