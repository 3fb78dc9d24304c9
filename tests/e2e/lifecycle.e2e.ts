import { afterEach, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { type WindowStream, openWindow } from './event-stream';
import { type Exit, type ServeHost, startServeHost } from './serve-host';

interface CloseRequest {
  quit: boolean;
  requestId: string;
}

function finishClose(host: ServeHost, window: string, close: CloseRequest, success: boolean) {
  return host.invoke('finish_close', { ...close, success }, window);
}

// A guard against a host that never ends, not a speed goal.
const EXIT_DEADLINE_MS = 10_000;

function exitWithin(host: ServeHost, ms: number): Promise<Exit | 'still running'> {
  let timer: NodeJS.Timeout | undefined;
  const deadline = new Promise<'still running'>((resolve) => {
    timer = setTimeout(() => resolve('still running'), ms);
  });
  return Promise.race([host.exited, deadline]).finally(() => clearTimeout(timer));
}

describe('the browser host stopping', () => {
  let host: ServeHost | undefined;
  const windows: WindowStream[] = [];

  afterEach(async () => {
    for (const window of windows.splice(0)) window.close();
    await host?.stop();
    host = undefined;
  });

  it('asks every connected page to save on SIGTERM and ends only when all have', async () => {
    host = await startServeHost();
    const main = await openWindow(host.origin, host.token, 'main');
    const content = await openWindow(host.origin, host.token, 'content-1');
    windows.push(main, content);

    host.kill('SIGTERM');
    const first = (await main.next('twe-save-before-close')).payload as CloseRequest;
    const other = (await content.next('twe-save-before-close')).payload as CloseRequest;
    expect(first.quit).toBe(true);
    expect(other).toEqual(first);

    // One page cannot save: the quit is off for everyone and the host keeps serving.
    expect(await finishClose(host, 'content-1', first, false)).toEqual({ ok: null });
    await main.next('twe-close-cancelled');
    await content.next('twe-close-cancelled');
    expect(host.process.exitCode).toBeNull();

    host.kill('SIGTERM');
    const second = (await main.next('twe-save-before-close')).payload as CloseRequest;
    expect((await content.next('twe-save-before-close')).payload).toEqual(second);
    expect(second.requestId).not.toBe(first.requestId);
    expect(await finishClose(host, 'main', second, true)).toEqual({ ok: null });
    expect(host.process.exitCode).toBeNull();
    expect(await finishClose(host, 'content-1', second, true)).toEqual({ ok: null });
    expect(await host.exited).toEqual({ code: 0, signal: null });
  });

  it('exits at once on SIGTERM when no page is connected', async () => {
    host = await startServeHost();
    host.kill('SIGTERM');
    expect(await host.exited).toEqual({ code: 0, signal: null });
  });

  // A page whose browser went away cannot answer the save-before-close: its ended event stream
  // counts as a closed window, so the exit request does not wait for it.
  describe('after its pages went away', () => {
    it('exits on the first SIGTERM when the only page dropped its stream before', async () => {
      host = await startServeHost();
      const main = await openWindow(host.origin, host.token, 'main');
      main.close();

      host.kill('SIGTERM');
      expect(await exitWithin(host, EXIT_DEADLINE_MS)).toEqual({ code: 0, signal: null });
    });

    it('exits when the page asked to save goes away instead of answering', async () => {
      host = await startServeHost();
      const main = await openWindow(host.origin, host.token, 'main');
      windows.push(main);

      host.kill('SIGTERM');
      expect(((await main.next('twe-save-before-close')).payload as CloseRequest).quit).toBe(true);
      main.close();
      expect(await exitWithin(host, EXIT_DEADLINE_MS)).toEqual({ code: 0, signal: null });
    });

    it('still waits for a connected page while another one has gone', async () => {
      host = await startServeHost();
      const gone = await openWindow(host.origin, host.token, 'content-1');
      const main = await openWindow(host.origin, host.token, 'main');
      windows.push(main);
      gone.close();

      host.kill('SIGTERM');
      const request = (await main.next('twe-save-before-close')).payload as CloseRequest;
      // Time for the host to find the other stream gone: the live page still holds the exit.
      expect(await exitWithin(host, 1_000)).toBe('still running');
      expect(await finishClose(host, 'main', request, true)).toEqual({ ok: null });
      expect(await exitWithin(host, EXIT_DEADLINE_MS)).toEqual({ code: 0, signal: null });
    });

    it('exits on the first SIGTERM after the browser showing the page was closed', async () => {
      host = await startServeHost();
      const browser = await launchChromium();
      try {
        const page = await browser.newPage();
        await page.goto(host.url);
        await page.locator('.tw-shell').waitFor();
      } finally {
        await browser.close();
      }

      host.kill('SIGTERM');
      expect(await exitWithin(host, EXIT_DEADLINE_MS)).toEqual({ code: 0, signal: null });
    });
  });
});
