import { afterEach, describe, expect, it } from 'vitest';
import { type WindowStream, openWindow } from './event-stream';
import { type ServeHost, startServeHost } from './serve-host';

interface CloseRequest {
  quit: boolean;
  requestId: string;
}

function finishClose(host: ServeHost, window: string, close: CloseRequest, success: boolean) {
  return host.invoke('finish_close', { ...close, success }, window);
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
});
