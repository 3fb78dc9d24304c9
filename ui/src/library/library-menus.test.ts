import { describe, expect, it, vi } from 'vitest';
import type { MenuItem } from '../shell/ContextMenu';
import { noteMenuItems, notebookMenuItems } from './library-menus';
import type { NotebookMenuActions, NotebookMenuState, NoteMenuActions } from './library-menus';

function notebookActions(): NotebookMenuActions {
  return {
    newNote: vi.fn(),
    importMarkdown: vi.fn(),
    newFolder: vi.fn(),
    rename: vi.fn(),
    moveUp: vi.fn(),
    moveDown: vi.fn(),
    changeIcon: vi.fn(),
    reveal: vi.fn(),
    remove: vi.fn(),
  };
}

const middle: NotebookMenuState = { isTopLevel: true, isFirstSibling: false, isLastSibling: false, transferBusy: false };

function item(items: readonly MenuItem[], id: string): MenuItem {
  const found = items.find((entry) => entry.id === id) ?? items.flatMap((entry) => entry.submenu ?? []).find((entry) => entry.id === id);
  if (!found) {
    throw new Error(`no menu item ${id}`);
  }
  return found;
}

function labels(items: readonly MenuItem[]): string[] {
  return items.map((entry) => (entry.separator ? '—' : entry.label));
}

describe('notebook menu', () => {
  it('offers the entries in order, with the file-manager reveal label', () => {
    expect(labels(notebookMenuItems(middle, notebookActions()))).toEqual([
      '新建笔记', '导入', '新建文件夹', '—', '重命名', '上移', '下移', '更改图标…', '打开文件夹', '—', '删除笔记本',
    ]);
  });

  it.each([
    ['a top-level notebook', true, true],
    ['a nested notebook', false, false],
  ])('"新建文件夹" for %s: %s', (_name, isTopLevel, offered) => {
    const items = notebookMenuItems({ ...middle, isTopLevel }, notebookActions());
    expect(items.some((entry) => entry.label === '新建文件夹')).toBe(offered);
  });

  it.each([
    ['the first sibling', { isFirstSibling: true }, true, false],
    ['the last sibling', { isLastSibling: true }, false, true],
    ['the only sibling', { isFirstSibling: true, isLastSibling: true }, true, true],
    ['a middle sibling', {}, false, false],
  ])('moving %s: up disabled %s, down disabled %s', (_name, place, upDisabled, downDisabled) => {
    const items = notebookMenuItems({ ...middle, ...place }, notebookActions());
    expect(item(items, 'move-up').disabled).toBe(upDisabled);
    expect(item(items, 'move-down').disabled).toBe(downDisabled);
  });

  it.each([
    [false, false],
    [true, true],
  ])('import while a transfer runs=%s is disabled=%s', (transferBusy, disabled) => {
    const items = notebookMenuItems({ ...middle, transferBusy }, notebookActions());
    expect(item(items, 'import').disabled).toBe(disabled);
  });

  it.each([
    ['new-note', 'newNote'],
    ['new-folder', 'newFolder'],
    ['rename', 'rename'],
    ['move-up', 'moveUp'],
    ['move-down', 'moveDown'],
    ['change-icon', 'changeIcon'],
    ['reveal', 'reveal'],
    ['delete', 'remove'],
  ] as const)('%s runs %s', (id, action) => {
    const actions = notebookActions();
    item(notebookMenuItems(middle, actions), id).onSelect?.();
    expect(actions[action]).toHaveBeenCalledOnce();
  });

  it.each([
    ['import-files', 'files'],
    ['import-folder', 'folder'],
  ])('the import submenu entry %s imports %s', (id, kind) => {
    const actions = notebookActions();
    const items = notebookMenuItems(middle, actions);
    expect(item(items, 'import').submenu?.map((entry) => entry.label)).toEqual(['Markdown 文件…', '文件夹中的 Markdown…']);
    item(items, id).onSelect?.();
    expect(actions.importMarkdown).toHaveBeenCalledWith(kind);
  });

  it('marks deleting as dangerous', () => {
    expect(item(notebookMenuItems(middle, notebookActions()), 'delete').danger).toBe(true);
  });
});

describe('note menu', () => {
  function noteActions(): NoteMenuActions {
    return { toggleFavorite: vi.fn(), rename: vi.fn(), changeIcon: vi.fn(), move: vi.fn(), reveal: vi.fn(), remove: vi.fn() };
  }

  it.each([
    [false, '收藏'],
    [true, '取消收藏'],
  ])('a note that is a favourite=%s offers %s first', (isFavorite, label) => {
    expect(labels(noteMenuItems({ isFavorite }, noteActions()))).toEqual([
      label, '重命名', '更改图标…', '移动笔记…', '打开文件夹', '—', '删除笔记',
    ]);
  });

  it.each([
    ['favorite', 'toggleFavorite'],
    ['rename', 'rename'],
    ['change-icon', 'changeIcon'],
    ['move', 'move'],
    ['reveal', 'reveal'],
    ['delete', 'remove'],
  ] as const)('%s runs %s', (id, action) => {
    const actions = noteActions();
    const items = noteMenuItems({ isFavorite: false }, actions);
    item(items, id).onSelect?.();
    expect(actions[action]).toHaveBeenCalledOnce();
    expect(item(items, 'delete').danger).toBe(true);
  });
});
