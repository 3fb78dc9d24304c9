import { afterEach, describe, expect, it, vi } from 'vitest';
import { withinLimit } from './time-limit';

afterEach(() => {
  vi.useRealTimers();
});

describe('a waiting step with a time limit', () => {
  it('gives the result of work that ends in time, and leaves no timer behind', async () => {
    vi.useFakeTimers();
    await expect(withinLimit(Promise.resolve(7), 'late')).resolves.toBe(7);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("passes the work's own failure on", async () => {
    await expect(withinLimit(Promise.reject(new Error('broken')), 'late')).rejects.toThrow('broken');
  });

  it('fails with the step message once 20 seconds have passed', async () => {
    vi.useFakeTimers();
    const waiting = withinLimit(new Promise(() => {}), '代码高亮加载超时');
    const outcome = expect(waiting).rejects.toThrow('代码高亮加载超时');
    await vi.advanceTimersByTimeAsync(19_999);
    expect(vi.getTimerCount()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
  });
});
