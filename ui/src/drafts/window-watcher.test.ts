import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import type { PathChange } from '../shell/commands';
import type { Page } from '../shell/page';
import { createDraftsStore } from './drafts-store';
import { createDraftsUiState } from './drafts-ui-state';
import { fakeDisk, memoryStorage, settle } from './test-fakes';
import { openNotePaths, startWindowWatcher, type WatchedApp } from './window-watcher';

function deferred() {
  let resolve = () => {};
  let reject = (_error: unknown) => {};
  const promise = new Promise<void>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

function setup(files: Record<string, string> = { 'N/a': 'a', 'N/b': 'b' }) {
  const disk = fakeDisk(files);
  const drafts = createDraftsStore({ transport: disk.transport, storage: memoryStorage(), label: 'main' });
  const applied: PathChange[] = [];
  const app = createStore<WatchedApp>()(() => ({
    tabs: [{ id: 'tab-home', title: '笔记', page: 'workspaceHome' as Page }],
    selected: 'workspaceHome' as Page,
    notePath: null,
    applyPathChange: vi.fn(async (change: PathChange) => {
      applied.push(change);
      await drafts.relocate(change);
    }),
    refresh: vi.fn(async () => undefined),
  }));
  const handlers = new Map<string, (payload: unknown) => void>();
  const listen = <T,>(event: string, handler: (payload: T) => void) => {
    handlers.set(event, handler as (payload: unknown) => void);
    return () => handlers.delete(event);
  };
  const ui = createDraftsUiState();
  const finishClose = vi.fn(async (_reply: unknown) => null);
  let hidden = false;
  const watcher = startWindowWatcher({ app, drafts, ui, listen, finishClose, isHidden: () => hidden });
  const emit = (event: string, payload: unknown) => handlers.get(event)?.(payload);
  return { disk, drafts, app, applied, ui, finishClose, watcher, emit, handlers, hide: (value: boolean) => (hidden = value) };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('path changes', () => {
  it('applies them one at a time in arrival order and reports a failure without stopping', async () => {
    const { app, emit, ui } = setup();
    const first = deferred();
    const calls: string[] = [];
    app.setState({
      applyPathChange: async (change) => {
        calls.push(change.from);
        if (change.from === 'N/1') {
          await first.promise;
        }
        if (change.from === 'N/2') {
          throw '笔记不存在';
        }
      },
    });
    for (const from of ['N/1', 'N/2', 'N/3']) {
      emit('twe-path-changed', { kind: 'note', from, to: from + 'x' });
    }
    await settle();
    expect(calls).toEqual(['N/1']);
    first.resolve();
    await settle();
    expect(calls).toEqual(['N/1', 'N/2', 'N/3']);
    expect(ui.getState().message).toBe('笔记不存在');
  });
});

describe('pruning', () => {
  it.each<[string, Partial<WatchedApp>, string[]]>([
    ['a tab', { tabs: [{ id: 't', title: 'a', page: { note: 'N/a' } }] }, ['N/a']],
    ['the selection', { selected: { note: 'N/b' } }, ['N/b']],
    ['the body note', { notePath: 'N/a' }, ['N/a']],
    ['no note page', { tabs: [{ id: 't', title: 'N', page: { notebook: 'N' } }] }, []],
  ])('keeps only the clean drafts that %s shows', async (_case, change, kept) => {
    const { app, drafts } = setup();
    await drafts.open('N/a');
    await drafts.open('N/b');
    app.setState(change);
    expect([...drafts.documents.keys()]).toEqual(kept);
  });

  it('lists the note paths of tabs, selection and body once each', () => {
    const paths = openNotePaths({
      tabs: [
        { id: '1', title: 'a', page: { note: 'N/a' } },
        { id: '2', title: 'N', page: { notebook: 'N' } },
        { id: '3', title: 'x', page: 'trash' },
      ],
      selected: { note: 'N/a' },
      notePath: 'N/c',
    });
    expect([...paths]).toEqual(['N/a', 'N/c']);
  });
});

describe('periodic check', () => {
  it('runs at once when a sync changed the library', async () => {
    const { app, disk, drafts, emit } = setup();
    app.setState({ notePath: 'N/a' });
    await drafts.open('N/a');
    disk.files.set('N/a', 'a from the other machine');
    emit('twe-library-synced', null);
    await vi.advanceTimersByTimeAsync(0);
    expect(drafts.documents.get('N/a')?.draft).toBe('a from the other machine');
    expect(app.getState().refresh).toHaveBeenCalledTimes(1);
  });

  it('every 2.5 s prunes, checks each draft against the disk and refreshes the library', async () => {
    const { app, disk, drafts, watcher } = setup();
    app.setState({ notePath: 'N/a' });
    await drafts.open('N/a');
    await drafts.open('N/b');
    disk.files.set('N/a', 'a changed');
    await vi.advanceTimersByTimeAsync(2499);
    expect(app.getState().refresh).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect([...drafts.documents.keys()]).toEqual(['N/a']);
    expect(drafts.documents.get('N/a')?.draft).toBe('a changed');
    expect(app.getState().refresh).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(2500);
    expect(app.getState().refresh).toHaveBeenCalledTimes(2);
    watcher.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(app.getState().refresh).toHaveBeenCalledTimes(2);
  });

  it('skips while hidden and while a check runs, and reports a failure', async () => {
    const { app, hide, ui, watcher } = setup();
    const refresh = deferred();
    app.setState({ refresh: vi.fn(() => refresh.promise) });
    hide(true);
    await watcher.check();
    expect(app.getState().refresh).not.toHaveBeenCalled();
    hide(false);
    const running = watcher.check();
    await watcher.check();
    expect(app.getState().refresh).toHaveBeenCalledTimes(1);
    refresh.reject('读取笔记库失败');
    await running;
    expect(ui.getState().message).toBe('读取笔记库失败');
  });
});

describe('close handshake', () => {
  const payload = { quit: true, requestId: '0b8c5b1e-6c43-4b7e-9a43-0c1a3c2b7e10' };

  it('saves under the new path of a change still being applied, then answers with success', async () => {
    const { app, disk, drafts, emit, ui, finishClose } = setup({ 'N/a': '# a\n' });
    await drafts.open('N/a');
    drafts.stage('N/a', '# a\nmine');
    const gate = deferred();
    app.setState({
      applyPathChange: async (change) => {
        await gate.promise;
        await drafts.relocate(change);
      },
    });
    disk.files.set('N/b', disk.files.get('N/a') ?? '');
    disk.files.delete('N/a');
    emit('twe-path-changed', { kind: 'note', from: 'N/a', to: 'N/b' });
    emit('twe-save-before-close', payload);
    await settle();
    expect(ui.getState().closing).toBe(true);
    expect(disk.writes).toEqual([]);
    gate.resolve();
    await settle();
    expect(disk.writes.map((write) => write.path)).toEqual(['N/b']);
    expect(finishClose).toHaveBeenCalledWith({ ...payload, success: true });
    expect(ui.getState().closing).toBe(true);
  });

  it('stays open and answers with failure when the flush fails', async () => {
    const { disk, drafts, emit, ui, finishClose } = setup();
    await drafts.open('N/a');
    drafts.stage('N/a', 'mine');
    disk.files.set('N/a', 'elsewhere');
    emit('twe-save-before-close', payload);
    await settle();
    expect(finishClose).toHaveBeenCalledWith({ ...payload, success: false });
    expect(ui.getState()).toEqual({ closing: false, message: '尚未保存，窗口保持打开：CONFLICT: 笔记已在别处修改' });
  });

  it('ends the closing state when the close is cancelled or the core cannot close', async () => {
    const { emit, ui, finishClose } = setup();
    emit('twe-save-before-close', payload);
    await settle();
    expect(ui.getState().closing).toBe(true);
    emit('twe-close-cancelled', null);
    expect(ui.getState().closing).toBe(false);

    finishClose.mockRejectedValueOnce('window cannot be destroyed');
    emit('twe-save-before-close', payload);
    await settle();
    expect(ui.getState()).toEqual({ closing: false, message: 'window cannot be destroyed' });
  });

  it('unsubscribes from the core events when stopped', () => {
    const { handlers, watcher } = setup();
    expect(handlers.size).toBe(4);
    watcher.stop();
    expect(handlers.size).toBe(0);
  });
});
