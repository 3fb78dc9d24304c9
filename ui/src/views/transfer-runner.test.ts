import { afterEach, describe, expect, it, vi } from 'vitest';
import { language } from '../i18n';
import type { TransferResult } from '../shell/commands';
import { MESSAGE_MS, type TransferDeps, type TransferOperation, type TransferTarget, createTransferRunner } from './transfer-runner';

const NOW = new Date('2025-03-04T05:06:07.890Z');

/** A window whose dialogs answer `chosen` and whose core answers `result` (or fails with it). */
function fakeWindow(options: { chosen?: string | string[] | null; confirmed?: boolean; result?: TransferResult | string; asksPdfDestination?: boolean } = {}) {
  const chosen = options.chosen === undefined ? '/home/me/picked' : options.chosen;
  const outcome = options.result ?? { path: 'Work', noteCount: 3 };
  const answer = async () => {
    if (typeof outcome === 'string') {
      throw outcome;
    }
    return outcome;
  };
  let pending: (() => void) | null = null;
  const deps = {
    openDialog: vi.fn(async () => chosen),
    saveDialog: vi.fn(async () => (Array.isArray(chosen) ? (chosen[0] ?? null) : chosen)),
    confirm: vi.fn(() => options.confirmed ?? true),
    transfer: vi.fn(answer),
    exportPdf: vi.fn(async (): Promise<TransferResult | null> => answer()),
    asksPdfDestination: options.asksPdfDestination ?? true,
    refresh: vi.fn(async () => {}),
    now: () => NOW,
    setTimer: vi.fn((run: () => void) => {
      pending = run;
      return 1;
    }),
    clearTimer: vi.fn(() => {
      pending = null;
    }),
  } satisfies TransferDeps;
  return { deps, runner: createTransferRunner(deps), fireTimer: () => pending?.() };
}

afterEach(() => language.set('zh-CN'));

describe('the operations', () => {
  const note = { notePath: 'Work/Weekly plan' };
  const notebook = { notebookPath: 'Work/Projects' };

  it.each<[string, TransferOperation, TransferTarget, string | string[], unknown[], Record<string, unknown>]>([
    [
      'files',
      'files',
      notebook,
      ['/in/a.md', '/in/b.markdown'],
      ['import', ['/in/a.md', '/in/b.markdown'], 'Work/Projects'],
      { title: '导入 Markdown 到「Work/Projects」', multiple: true, filters: [{ name: 'Markdown', extensions: ['md', 'markdown'] }] },
    ],
    ['folder', 'folder', notebook, '/in/folder', ['import', ['/in/folder'], 'Work/Projects'], { title: '导入 Markdown 到「Work/Projects」', directory: true }],
    ['restore', 'restore', {}, '/b/x.twebackup', ['restore', ['/b/x.twebackup'], null], { title: '恢复笔记库备份', filters: [{ name: 'TarnwickEditor 备份', extensions: ['twebackup'] }] }],
  ])('%s: open dialog, then transfer_library', async (_name, operation, target, chosen, sent, dialog) => {
    const { deps, runner } = fakeWindow({ chosen });
    await runner.run(operation, target);
    expect(deps.openDialog).toHaveBeenCalledWith(dialog);
    expect(deps.transfer).toHaveBeenCalledWith(...sent);
    expect(deps.refresh).toHaveBeenCalledOnce();
  });

  it.each<[TransferOperation, TransferTarget, string, unknown[], Record<string, unknown>]>([
    [
      'export-note',
      note,
      '/out/Weekly plan-2025-03-04T05-06-07',
      ['export-note', ['/out/Weekly plan-2025-03-04T05-06-07', 'Work/Weekly plan'], null],
      { title: '导出当前笔记为 Markdown 文件夹（含图片）', defaultPath: 'Weekly plan-2025-03-04T05-06-07' },
    ],
    [
      'backup',
      {},
      '/out/b.twebackup',
      ['backup', ['/out/b.twebackup'], null],
      { title: '备份笔记库', defaultPath: 'TarnwickEditor-2025-03-04T05-06-07.twebackup', filters: [{ name: 'TarnwickEditor 备份', extensions: ['twebackup'] }] },
    ],
  ])('%s: save dialog with the UTC stamp in the proposed name, then transfer_library', async (operation, target, chosen, sent, dialog) => {
    const { deps, runner } = fakeWindow({ chosen });
    await runner.run(operation, target);
    expect(deps.saveDialog).toHaveBeenCalledWith(dialog);
    expect(deps.transfer).toHaveBeenCalledWith(...sent);
  });

  it.each([
    ['/out/plan.pdf', '/out/plan.pdf'],
    ['/out/plan.PDF', '/out/plan.PDF'],
    ['/out/plan', '/out/plan.pdf'],
    ['/out/plan.pdfx', '/out/plan.pdfx.pdf'],
  ])('pdf to %s exports to %s', async (chosen, destination) => {
    const { deps, runner } = fakeWindow({ chosen, result: { path: destination, noteCount: 1 } });
    await runner.run('pdf', note);
    expect(deps.saveDialog).toHaveBeenCalledWith({ title: '导出当前笔记为 PDF', defaultPath: 'Weekly plan.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] });
    expect(deps.exportPdf).toHaveBeenCalledWith('Work/Weekly plan', destination);
    expect(runner.getState().message).toBe(`已完成，1 篇笔记 · ${destination}`);
  });

  it('pdf where the host prints through its own dialog asks nothing and reports nothing', async () => {
    const { deps, runner } = fakeWindow({ asksPdfDestination: false });
    deps.exportPdf.mockResolvedValueOnce(null);
    await runner.run('pdf', note);
    expect(deps.saveDialog).not.toHaveBeenCalled();
    expect(deps.exportPdf).toHaveBeenCalledWith('Work/Weekly plan', null);
    expect(runner.getState()).toEqual({ busy: false, message: null, error: null });
  });

  it.each<[string, TransferOperation, Parameters<typeof fakeWindow>[0]]>([
    ['a cancelled open dialog', 'files', { chosen: null }],
    ['an empty choice', 'files', { chosen: [] }],
    ['a cancelled save dialog', 'backup', { chosen: null }],
    ['a cancelled PDF dialog', 'pdf', { chosen: null }],
    ['a declined restore', 'restore', { confirmed: false }],
  ])('%s ends the run silently', async (_name, operation, options) => {
    const { deps, runner } = fakeWindow(options);
    await runner.run(operation, { notebookPath: 'Work', notePath: 'Work/a' });
    expect(deps.transfer).not.toHaveBeenCalled();
    expect(deps.exportPdf).not.toHaveBeenCalled();
    expect(deps.refresh).not.toHaveBeenCalled();
    expect(runner.getState()).toEqual({ busy: false, message: null, error: null });
  });

  it.each<[TransferOperation, TransferTarget, string]>([
    ['files', {}, '请先打开要导入到的笔记本'],
    ['folder', { notePath: 'Work/a' }, '请先打开要导入到的笔记本'],
    ['export-note', { notebookPath: 'Work' }, '未选择笔记'],
    ['pdf', {}, '未选择笔记'],
  ])('%s without its target fails before any dialog', async (operation, target, error) => {
    const { deps, runner } = fakeWindow();
    await runner.run(operation, target);
    expect(deps.openDialog).not.toHaveBeenCalled();
    expect(deps.saveDialog).not.toHaveBeenCalled();
    expect(runner.getState().error).toBe(error);
  });
});

describe('messages', () => {
  it.each<[string, 'zh-CN' | 'en', TransferOperation, TransferResult, string]>([
    ['one imported note, English', 'en', 'files', { path: 'Work', noteCount: 1 }, 'Imported 1 note into “Work”'],
    ['several imported notes, English', 'en', 'folder', { path: 'Work/Sub', noteCount: 12 }, 'Imported 12 notes into “Work/Sub”'],
    ['imported notes, Chinese', 'zh-CN', 'files', { path: 'Work', noteCount: 1 }, '已导入 1 篇笔记到「Work」'],
    ['one exported note, English', 'en', 'export-note', { path: '/out/a', noteCount: 1 }, 'Done, 1 note · /out/a'],
    ['a backup, English', 'en', 'backup', { path: '/out/b.twebackup', noteCount: 0 }, 'Done, 0 notes · /out/b.twebackup'],
    ['a restore, Chinese', 'zh-CN', 'restore', { path: '恢复 20250304-050607', noteCount: 7 }, '已完成，7 篇笔记 · 恢复 20250304-050607'],
  ])('%s', async (_name, lang, operation, result, message) => {
    language.set(lang);
    const { runner } = fakeWindow({ result });
    await runner.run(operation, { notebookPath: 'Work', notePath: 'Work/a' });
    expect(runner.getState()).toEqual({ busy: false, message, error: null });
  });

  it('translates the core failure and keeps it until the next run', async () => {
    language.set('en');
    const { deps, runner, fireTimer } = fakeWindow({ result: '所选内容中没有 Markdown 文件' });
    await runner.run('files', { notebookPath: 'Work' });
    expect(runner.getState()).toEqual({ busy: false, message: null, error: 'The selection contains no Markdown files.' });
    expect(deps.refresh).not.toHaveBeenCalled();
    fireTimer();
    expect(runner.getState().error).toBe('The selection contains no Markdown files.');
    deps.transfer.mockResolvedValueOnce({ path: 'Work', noteCount: 2 });
    await runner.run('files', { notebookPath: 'Work' });
    expect(runner.getState()).toEqual({ busy: false, message: 'Imported 2 notes into “Work”', error: null });
  });

  it('removes a message after five seconds', async () => {
    const { deps, runner, fireTimer } = fakeWindow();
    await runner.run('backup');
    expect(deps.setTimer).toHaveBeenCalledWith(expect.any(Function), MESSAGE_MS);
    expect(runner.getState().message).not.toBeNull();
    fireTimer();
    expect(runner.getState().message).toBeNull();
  });

  it('a failed flush or refresh is shown as the error', async () => {
    const { deps, runner } = fakeWindow({ result: '保存失败' });
    await runner.run('backup');
    expect(runner.getState().error).toBe('保存失败');
    deps.transfer.mockResolvedValueOnce({ path: '/out/b', noteCount: 1 });
    deps.refresh.mockRejectedValueOnce(new Error('无法读取'));
    await runner.run('backup');
    expect(runner.getState()).toEqual({ busy: false, message: '已完成，1 篇笔记 · /out/b', error: '无法读取' });
  });
});

describe('one run at a time', () => {
  it('ignores a run while another is busy, and is busy during the dialog', async () => {
    const { deps, runner } = fakeWindow();
    let answer: (path: string | null) => void = () => {};
    deps.saveDialog.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    const states: boolean[] = [];
    runner.subscribe(() => states.push(runner.getState().busy));
    const first = runner.run('backup');
    expect(runner.getState().busy).toBe(true);
    await runner.run('restore');
    expect(deps.openDialog).not.toHaveBeenCalled();
    answer('/out/b.twebackup');
    await first;
    expect(deps.transfer).toHaveBeenCalledOnce();
    expect(states).toEqual([true, false]);
    await runner.run('restore');
    expect(deps.openDialog).toHaveBeenCalledOnce();
  });

  it('a new run clears the previous message and stops its timer', async () => {
    const { deps, runner } = fakeWindow();
    await runner.run('backup');
    deps.transfer.mockRejectedValueOnce('备份数据损坏');
    await runner.run('restore');
    expect(deps.clearTimer).toHaveBeenCalled();
    expect(runner.getState()).toEqual({ busy: false, message: null, error: '备份数据损坏' });
  });
});
