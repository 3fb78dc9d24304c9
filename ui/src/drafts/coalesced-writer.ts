// Runs a write at most once per interval however often it is asked for, and at once when the page
// must not wait (it is hidden or closing, or a flush begins). Writes never overlap: one asked for
// while another runs follows it.

/** The timer functions the writer uses; tests pass fakes. */
export interface WriterTimers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export interface CoalescedWriter {
  /** Asks for a write; it happens within the interval. */
  schedule(): void;
  /** Writes now if a write is pending (or `always`); resolves when every write asked for so far is done. */
  now(always?: boolean): Promise<void>;
}

/** A writer around `write`, which may be synchronous or resolve when done; its failures are its own to report. */
export function coalescedWriter(write: () => void | Promise<void>, intervalMs: number, timers: WriterTimers = globalThis): CoalescedWriter {
  let timer: unknown = null;
  let pending = false;
  let busy = false;
  let running: Promise<void> = Promise.resolve();

  // A write starts synchronously when none runs, so that a page going away still makes it.
  function start(): Promise<void> {
    busy = true;
    let result: void | Promise<void>;
    try {
      result = write();
    } catch {
      result = undefined;
    }
    return Promise.resolve(result)
      .catch(() => undefined)
      .finally(() => {
        busy = false;
      });
  }

  function run(): Promise<void> {
    if (timer !== null) {
      timers.clearTimeout(timer);
      timer = null;
    }
    pending = false;
    running = busy ? running.then(start) : start();
    return running;
  }

  return {
    schedule() {
      pending = true;
      if (timer === null) {
        timer = timers.setTimeout(() => {
          timer = null;
          void run();
        }, intervalMs);
      }
    },
    now(always = false) {
      return pending || always ? run() : running;
    },
  };
}
