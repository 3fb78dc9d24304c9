import { afterEach, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { type WindowStream, openWindow } from './event-stream';
import { type Exit, type ServeHost, startServeHost } from './serve-host';

interface CloseRequest {
  quit: boolean;
  requestId: string;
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

// A page whose browser went away cannot answer the save-before-close: its ended event stream
// counts as a closed window, so the exit request does not wait for it.
describe('the browser host stopping after its pages went away', () => {
  let host: ServeHost | undefined;
  const windows: WindowStream[] = [];

  afterEach(async () => {
    for (const window of windows.splice(0)) window.close();
    await host?.stop();
    host = undefined;
  });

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
    expect(await host.invoke('finish_close', { ...request, success: true }, 'main')).toEqual({ ok: null });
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
