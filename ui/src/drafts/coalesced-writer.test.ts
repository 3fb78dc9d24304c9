import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { coalescedWriter } from './coalesced-writer';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('the coalesced writer', () => {
  it('writes once per interval however often asked, and nothing when not asked', async () => {
    const write = vi.fn();
    const writer = coalescedWriter(write, 200);
    writer.schedule();
    writer.schedule();
    await vi.advanceTimersByTimeAsync(199);
    expect(write).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(write).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1000);
    await writer.now();
    expect(write).toHaveBeenCalledTimes(1);
  });

  it('writes a pending change at once, synchronously, when asked to hurry', () => {
    const write = vi.fn();
    const writer = coalescedWriter(write, 200);
    writer.schedule();
    void writer.now();
    expect(write).toHaveBeenCalledTimes(1);
  });

  it('never runs two writes at the same time, and goes on after a failing one', async () => {
    let release: () => void = () => undefined;
    const order: string[] = [];
    const writes = [
      () => new Promise<void>((resolve) => {
        order.push('first start');
        release = () => {
          order.push('first end');
          resolve();
        };
      }),
      () => {
        order.push('second');
        throw new Error('refused');
      },
      () => {
        order.push('third');
      },
    ];
    const writer = coalescedWriter(() => writes.shift()!(), 200);
    void writer.now(true);
    const second = writer.now(true);
    expect(order).toEqual(['first start']);
    release();
    await second;
    await writer.now(true);
    expect(order).toEqual(['first start', 'first end', 'second', 'third']);
  });
});
