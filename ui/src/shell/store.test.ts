import type { Text } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { type Send, createClient } from './client';
import type { CommandName, LibraryNote, LibraryNotebook, PathChange } from './commands';
import { type StoreDrafts, createAppStore } from './store';
import { textOf } from '../drafts/text-object';

function note(id: string): LibraryNote {
  const cut = id.lastIndexOf('/');
  return { id, title: id.slice(cut + 1), notebookPath: id.slice(0, cut), icon: 'document', colorHex: null, createdAt: null, modifiedAt: null };
}

function notebook(id: string, notes: string[], children: LibraryNotebook[] = []): LibraryNotebook {
  const cut = id.lastIndexOf('/');
  return { id, name: id.slice(cut + 1), parentPath: cut < 0 ? null : id.slice(0, cut), icon: 'folder', colorHex: null, notes: notes.map((title) => note(id + '/' + title)), children };
}

interface Harness {
  calls: [CommandName, unknown][];
  tree: LibraryNotebook[];
  failing: Partial<Record<CommandName, string>>;
  flushError: string | null;
  openDelay: Map<string, Promise<void>>;
}

function setup(tree: LibraryNotebook[]) {
  const harness: Harness = { calls: [], tree, failing: {}, flushError: null, openDelay: new Map() };
  const send = (async (command: CommandName, args: Record<string, unknown>) => {
    harness.calls.push([command, args]);
    const failure = harness.failing[command];
    if (failure !== undefined) {
      throw failure;
    }
    switch (command) {
      case 'list_notebooks':
        return structuredClone(harness.tree);
      case 'list_trash':
        return [];
      case 'library_revision':
        return JSON.stringify(harness.tree);
      case 'move_note': {
        const path = args.path as string;
        const to = `${args.toNotebookPath as string}/${path.slice(path.lastIndexOf('/') + 1)}`;
        return { from: path, to, kind: 'note', before: 'x', after: 'x' } satisfies PathChange;
      }
      default:
        return null;
    }
  }) as Send;
  const documents = new Map<string, { draft: string; draftText: Text }>();
  const keep = (path: string, text: string | Text) => {
    const draftText = typeof text === 'string' ? textOf(text) : text;
    documents.set(path, { draft: draftText.toString(), draftText });
  };
  const drafts: StoreDrafts = {
    documents,
    async flush() {
      if (harness.flushError !== null) {
        throw harness.flushError;
      }
    },
    async relocate() {},
    forget() {},
    async open(path) {
      await harness.openDelay.get(path);
      const text = documents.get(path)?.draft ?? `# ${path.slice(path.lastIndexOf('/') + 1)}\n`;
      keep(path, text);
      return text;
    },
    async openText(path) {
      await drafts.open(path);
      return documents.get(path)!.draftText;
    },
    stage(path, text) {
      keep(path, text);
    },
    async save() {},
    async checkExternal() {},
  };
  let n = 0;
  const store = createAppStore({
    client: createClient(send, drafts),
    drafts,
    storage: null,
    uuid: () => `${(++n).toString(16).padStart(8, '0')}-0000-4000-8000-000000000000`,
  });
  return { store, harness };
}

describe('the application store', () => {
  it('leaves a single new home tab after trashing the notebook of the only tab', async () => {
    const { store } = setup([notebook('A', ['n'], [notebook('A/B', ['m'])])]);
    await store.getState().bootstrap();
    await store.getState().select({ note: 'A/B/m' });
    await store.getState().closeOtherTabs(store.getState().activeTabId!);
    store.getState().toggleFavorite({ note: 'A/B/m' });
    expect(store.getState().tabs).toHaveLength(1);
    expect(store.getState().notePath).toBe('A/B/m');

    await store.getState().deleteNotebook('A');

    const state = store.getState();
    expect(state.tabs).toHaveLength(1);
    expect(state.tabs[0]?.id).toMatch(/^tab-home-[0-9a-f]{6}$/);
    expect(state.tabs[0]?.page).toBe('workspaceHome');
    expect(state.activeTabId).toBe(state.tabs[0]?.id);
    expect(state.selected).toBe('workspaceHome');
    expect(state.notePath).toBeNull();
    expect(state.favoriteKeys.size).toBe(0);
    expect(state.expandedNotebooks.has('A')).toBe(false);
  });

  it('changes nothing but the banner when the trash command fails', async () => {
    const { store, harness } = setup([notebook('A', ['n'])]);
    await store.getState().bootstrap();
    await store.getState().select({ note: 'A/n' });
    store.getState().toggleFavorite({ note: 'A/n' });
    const before = store.getState();
    harness.failing.move_note_to_trash = '笔记不存在或已移到回收站';

    await store.getState().deleteNote('A/n');

    const after = store.getState();
    expect(after.error).toBe('笔记不存在或已移到回收站');
    expect(after.tabs).toBe(before.tabs);
    expect(after.favoriteKeys).toBe(before.favoriteKeys);
    expect(after.notePath).toBe('A/n');
  });

  it('stays on the page with the edits when the flush before navigation fails', async () => {
    const { store, harness } = setup([notebook('A', ['n', 'm'])]);
    await store.getState().bootstrap();
    await store.getState().select({ note: 'A/n' });
    harness.flushError = 'CONFLICT: 文件已被修改';

    await store.getState().select({ note: 'A/m' });

    expect(store.getState().selected).toEqual({ note: 'A/n' });
    expect(store.getState().error).toBe('保存失败，已保留当前编辑：CONFLICT: 文件已被修改');
  });

  it('applies an opened note only if it is still the selected page', async () => {
    const { store, harness } = setup([notebook('A', ['slow', 'fast'])]);
    await store.getState().bootstrap();
    let release = () => {};
    harness.openDelay.set('A/slow', new Promise<void>((resolve) => (release = resolve)));

    const slow = store.getState().select({ note: 'A/slow' });
    await store.getState().select({ note: 'A/fast' });
    release();
    await slow;

    expect(store.getState().notePath).toBe('A/fast');
    expect(store.getState().noteDraft.toString()).toBe('# fast\n');
    expect(store.getState().loading).toBe(false);
  });

  it.each([
    ['within a notebook, before a note', 'A/c', 'A', 'A/a', [['reorder_notes', { notebookPath: 'A', ordered: ['c', 'a', 'b'] }]]],
    ['within a notebook, appended', 'A/a', 'A', null, [['reorder_notes', { notebookPath: 'A', ordered: ['b', 'c', 'a'] }]]],
    [
      'into another notebook before a note',
      'A/b',
      'Z',
      'Z/y',
      [
        ['move_note', { path: 'A/b', toNotebookPath: 'Z' }],
        ['reorder_notes', { notebookPath: 'Z', ordered: ['x', 'b', 'y'] }],
      ],
    ],
    [
      'into another notebook before a note that is gone',
      'A/b',
      'Z',
      'Z/gone',
      [
        ['move_note', { path: 'A/b', toNotebookPath: 'Z' }],
        ['reorder_notes', { notebookPath: 'Z', ordered: ['x', 'y', 'b'] }],
      ],
    ],
  ])('moves a note %s', async (_name, path, target, before, expected) => {
    const { store, harness } = setup([notebook('A', ['a', 'b', 'c']), notebook('Z', ['x', 'y'])]);
    await store.getState().bootstrap();
    harness.calls = [];

    await store.getState().moveNoteToNotebook(path, target, before);

    expect(harness.calls.filter(([command]) => !['list_notebooks', 'list_trash', 'library_revision'].includes(command))).toEqual(expected);
  });

  it.each([
    ['A/missing', 'Z', '笔记不存在'],
    ['A/a', 'Nowhere', '目标笔记本不存在'],
  ])('refuses to move %s to %s', async (path, target, message) => {
    const { store, harness } = setup([notebook('A', ['a']), notebook('Z', [])]);
    await store.getState().bootstrap();
    harness.calls = [];

    await expect(store.getState().moveNoteToNotebook(path, target, null)).rejects.toBe(message);
    expect(store.getState().error).toBe(message);
    expect(harness.calls).toEqual([]);
  });

  it('confirms an unchanged library by its revision alone, and lists it again once it changed', async () => {
    const { store, harness } = setup([notebook('A', ['a'])]);
    await store.getState().bootstrap();
    const tree = store.getState().notebooks;
    harness.calls = [];

    await store.getState().refresh();
    expect(harness.calls.map(([command]) => command)).toEqual(['library_revision']);
    expect(store.getState().notebooks).toBe(tree);

    harness.tree = [notebook('A', ['a', 'b'])];
    await store.getState().refresh();
    expect(harness.calls.map(([command]) => command)).toContain('list_notebooks');
    expect(store.getState().notebooks[0]?.notes.map((note) => note.title)).toEqual(['a', 'b']);
    expect(store.getState().notebooks[0]?.notes[0]).toBe(tree[0]?.notes[0]);
    expect(store.getState().expandedNotebooks).toEqual(new Set(['A']));
  });

  it('keeps the split panes apart when the primary active tab closes while the secondary pane is focused', async () => {
    const { store } = setup([notebook('A', ['a', 'b', 'c'])]);
    await store.getState().bootstrap();
    for (const name of ['a', 'b', 'c']) {
      await store.getState().select({ note: 'A/' + name });
    }
    const id = (name: string) => store.getState().tabs.find((tab) => tab.title === name)!.id;
    await store.getState().beginTabSplit(id('c'), 'horizontal');
    expect(store.getState().activeTabId).toBe(id('b'));

    await store.getState().closeTab(id('b'));

    const state = store.getState();
    expect(state.split?.secondaryTabIds).toEqual([id('c')]);
    expect(state.split?.focusedPane).toBe('primary');
    expect(state.activeTabId).toBe(id('a'));
    expect(state.selected).toEqual({ note: 'A/a' });
    expect(state.notePath).toBe('A/a');
  });

  it.each([
    ['"全部关闭"', (store: ReturnType<typeof setup>['store']) => store.getState().closeAllTabs()],
    ['closing the secondary pane\'s only tab', (store: ReturnType<typeof setup>['store']) => store.getState().closeTab(store.getState().split!.secondaryActiveId!)],
  ])('ends a split with %s and shows a page that has a tab', async (_name, act) => {
    const { store } = setup([notebook('A', ['a', 'b'])]);
    await store.getState().bootstrap();
    await store.getState().select({ note: 'A/a' });
    await store.getState().select({ note: 'A/b' });
    await store.getState().beginTabSplit(store.getState().activeTabId!, 'vertical');

    await act(store);

    const state = store.getState();
    expect(state.split).toBeNull();
    const active = state.tabs.find((tab) => tab.id === state.activeTabId);
    expect(active?.page).toEqual(state.selected);
  });
});
