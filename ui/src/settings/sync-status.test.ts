import { describe, expect, it, vi } from 'vitest';
import type { SyncStatus } from '../shell/commands';
import { startAutoSync, syncLine } from './sync-status';

const off: SyncStatus = {
  remote: '',
  autoMinutes: 0,
  ahead: 0,
  behind: 0,
  lastSync: null,
  lastError: null,
  running: false,
  conflicts: [],
};
const on: SyncStatus = { ...off, remote: '/srv/notes.git', autoMinutes: 5 };

describe('syncLine', () => {
  it.each([
    [off, null],
    [{ ...on, running: true, lastError: 'x' }, '正在同步…'],
    [{ ...on, lastError: '同步正在进行中' }, '同步失败：同步正在进行中'],
    [on, '尚未同步'],
    [{ ...on, lastSync: '2026-01-02T03:04:05Z' }, '上次同步：T'],
  ])('%j gives %s', (status, line) => {
    expect(syncLine(status, () => 'T')).toBe(line);
  });
});

function harness(initial: SyncStatus) {
  let handler: ((status: SyncStatus) => void) | null = null;
  const timers = new Map<number, () => void>();
  let next = 0;
  const deps = {
    status: vi.fn(() => Promise.resolve(initial)),
    syncNow: vi.fn(() => Promise.reject(new Error('offline'))),
    listen: (_event: string, h: (status: SyncStatus) => void) => {
      handler = h;
      return () => (handler = null);
    },
    setTimer: vi.fn((run: () => void, _ms: number) => {
      timers.set(++next, run);
      return next;
    }),
    clearTimer: vi.fn((timer: unknown) => timers.delete(timer as number)),
  };
  return { deps, timers, emit: (status: SyncStatus) => handler?.(status) };
}

describe('startAutoSync', () => {
  it('syncs at start and every interval, and survives failed syncs', async () => {
    const { deps, timers } = harness(on);
    startAutoSync(deps);
    await Promise.resolve();
    await Promise.resolve();
    expect(deps.syncNow).toHaveBeenCalledTimes(1);
    expect(deps.setTimer).toHaveBeenLastCalledWith(expect.any(Function), 5 * 60_000);
    [...timers.values()].at(-1)!();
    expect(deps.syncNow).toHaveBeenCalledTimes(2);
    expect(deps.setTimer).toHaveBeenCalledTimes(2);
  });

  it('does nothing while off, and follows a changed setting', async () => {
    const { deps, timers, emit } = harness(off);
    const auto = startAutoSync(deps);
    await Promise.resolve();
    await Promise.resolve();
    expect(deps.syncNow).not.toHaveBeenCalled();
    expect(timers.size).toBe(0);
    emit({ ...on, autoMinutes: 10 });
    expect(deps.setTimer).toHaveBeenLastCalledWith(expect.any(Function), 10 * 60_000);
    emit({ ...on, autoMinutes: 10, lastSync: 'later' });
    expect(deps.setTimer).toHaveBeenCalledTimes(1);
    emit(off);
    expect(timers.size).toBe(0);
    auto.stop();
    emit(on);
    expect(timers.size).toBe(0);
  });
});
