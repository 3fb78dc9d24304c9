import { describe, expect, it, vi } from 'vitest';
import type { NoteVersionInfo } from '../shell/commands';
import { type HistoryDeps, canRestore, createVersionHistory, versionLabel } from './version-history';

// The drafts folder's door brings the window's own drafts store, which needs a window.
vi.mock('../drafts/window-drafts', () => ({ drafts: {}, recovery: {} }));

const version = (id: string, preview = '# ' + id): NoteVersionInfo => ({ id, createdAt: '2025-01-02 03:04:05', size: 10, preview });

/** Holds each read until the test answers it, so answers can come in any order. */
function fakes(versions: NoteVersionInfo[] | string = [version('v-2'), version('v-1')]) {
  const reads: { id: string; answer(text: string): void; fail(error: string): void }[] = [];
  const deps = {
    listVersions: vi.fn(async () => {
      if (typeof versions === 'string') {
        throw versions;
      }
      return versions;
    }),
    readVersion: vi.fn(
      (_path: string, id: string) =>
        new Promise<string>((resolve, reject) => reads.push({ id, answer: resolve, fail: reject })),
    ),
    drafts: { open: vi.fn(async () => 'current'), stage: vi.fn(), save: vi.fn(async () => {}) },
    describe: (failure: unknown) => `failed: ${String(failure)}`,
    onRestore: vi.fn(),
    onClose: vi.fn(),
  } satisfies HistoryDeps;
  return { deps, reads, answer: async (index: number, text: string) => {
    reads[index]?.answer(text);
    await Promise.resolve();
    await Promise.resolve();
  } };
}

describe('the version history of a note', () => {
  it('lists the versions, selects the first and shows its text', async () => {
    const { deps, answer } = fakes();
    const history = createVersionHistory('Work/Plan', deps);
    const started = history.start();
    await vi.waitFor(() => expect(deps.readVersion).toHaveBeenCalledWith('Work/Plan', 'v-2'));
    expect(history.getState()).toMatchObject({ selectedId: 'v-2', loadingText: true, text: null });
    expect(canRestore(history.getState())).toBe(false);
    await answer(0, 'newest text');
    await started;
    expect(history.getState()).toMatchObject({ selectedId: 'v-2', loadingText: false, text: 'newest text' });
    expect(canRestore(history.getState())).toBe(true);
  });

  it('shows a failed listing, and an empty history without selecting anything', async () => {
    const failing = fakes('版本不存在');
    const history = createVersionHistory('Work/Plan', failing.deps);
    await history.start();
    expect(history.getState()).toMatchObject({ versions: null, listError: 'failed: 版本不存在' });
    const empty = fakes([]);
    const none = createVersionHistory('Work/Plan', empty.deps);
    await none.start();
    expect(none.getState()).toMatchObject({ versions: [], selectedId: null, listError: null });
    expect(empty.deps.readVersion).not.toHaveBeenCalled();
  });

  it('drops the text of a version that is no longer selected', async () => {
    const { deps, reads, answer } = fakes();
    const history = createVersionHistory('Work/Plan', deps);
    void history.start();
    await vi.waitFor(() => expect(reads).toHaveLength(1));
    void history.select('v-1');
    await answer(1, 'older text');
    await answer(0, 'newest text');
    expect(history.getState()).toMatchObject({ selectedId: 'v-1', text: 'older text', loadingText: false });
  });

  it('shows a failed read in the panel', async () => {
    const { deps, reads } = fakes();
    const history = createVersionHistory('Work/Plan', deps);
    const started = history.start();
    await vi.waitFor(() => expect(reads).toHaveLength(1));
    reads[0]?.fail('无效的版本 id');
    await started;
    expect(history.getState()).toMatchObject({ text: null, loadingText: false, error: 'failed: 无效的版本 id' });
  });

  it('restores by reading the version again, saving it through the drafts, handing it over and closing', async () => {
    const { deps, reads, answer } = fakes();
    const history = createVersionHistory('Work/Plan', deps);
    void history.start();
    await vi.waitFor(() => expect(reads).toHaveLength(1));
    await answer(0, 'shown text');
    const restored = history.restore();
    expect(history.getState().restoring).toBe(true);
    await answer(1, 'text read again');
    await restored;
    expect(deps.drafts.stage).toHaveBeenCalledWith('Work/Plan', 'text read again');
    expect(deps.drafts.save).toHaveBeenCalledWith('Work/Plan');
    expect(deps.drafts.open.mock.invocationCallOrder[0]).toBeLessThan(deps.drafts.stage.mock.invocationCallOrder[0] ?? 0);
    expect(deps.onRestore).toHaveBeenCalledWith('text read again');
    expect(deps.onClose).toHaveBeenCalledOnce();
  });

  it('keeps the panel open with the error when the save fails', async () => {
    const { deps, reads, answer } = fakes();
    deps.drafts.save.mockRejectedValueOnce('CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖');
    const history = createVersionHistory('Work/Plan', deps);
    void history.start();
    await vi.waitFor(() => expect(reads).toHaveLength(1));
    await answer(0, 'text');
    const restored = history.restore();
    await answer(1, 'text');
    await restored;
    expect(history.getState()).toMatchObject({ restoring: false, error: 'failed: CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖' });
    expect(deps.onRestore).not.toHaveBeenCalled();
    expect(deps.onClose).not.toHaveBeenCalled();
  });

  it('shows nothing that arrives after the panel closed', async () => {
    const { deps, reads, answer } = fakes();
    const history = createVersionHistory('Work/Plan', deps);
    const listener = vi.fn();
    history.subscribe(listener);
    void history.start();
    await vi.waitFor(() => expect(reads).toHaveLength(1));
    listener.mockClear();
    history.close();
    await answer(0, 'late');
    expect(listener).not.toHaveBeenCalled();
    expect(history.getState().text).toBeNull();
  });
});

describe('the label of a version', () => {
  it.each([
    ['# **Weekly** plan', '**Weekly** plan'],
    ['# **Weekly plan**', 'Weekly plan'],
    ['(空)', '(空)'],
    ['Just a line', 'Just a line'],
    ['## Subheading', '## Subheading'],
  ])('%j shows %j', (preview, label) => {
    expect(versionLabel(preview)).toBe(label);
  });
});
