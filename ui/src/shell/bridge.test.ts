import { afterEach, describe, expect, it, vi } from 'vitest';

type Bridge = typeof import('./bridge');

async function loadBridge(win: object): Promise<Bridge> {
  vi.resetModules();
  vi.stubGlobal('window', win);
  return import('./bridge');
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const notePath = '/home/u/.local/share/TarnwickEditor/Notebooks/C# 笔记/图 片 #1.png';

describe('desktop transport', () => {
  function desktopWindow(reply: (message: Record<string, unknown>) => Promise<unknown>) {
    const messages: Record<string, unknown>[] = [];
    const win: Record<string, unknown> = {
      __TWE_SHELL__: { label: 'content-7', platform: 'linux' },
      webkit: {
        messageHandlers: {
          core: {
            postMessage(message: Record<string, unknown>) {
              messages.push(message);
              return reply(message);
            },
          },
        },
      },
    };
    return { win, messages };
  }

  it('sends an invoke message and parses the JSON text reply', async () => {
    const { win, messages } = desktopWindow(async () => '{"path":"a/b","n":[1,2]}');
    const bridge = await loadBridge(win);

    await expect(bridge.invoke('rename_note', { path: 'a/c', newTitle: 'b' })).resolves.toEqual({
      path: 'a/b',
      n: [1, 2],
    });
    await bridge.invoke('list_trash');
    expect(messages).toEqual([
      { type: 'invoke', command: 'rename_note', args: { path: 'a/c', newTitle: 'b' } },
      { type: 'invoke', command: 'list_trash', args: {} },
    ]);
    expect(bridge.windowLabel()).toBe('content-7');
    expect(bridge.platform()).toBe('linux');
  });

  it.each([
    ['a string', () => Promise.reject('笔记不存在或已移到回收站'), '笔记不存在或已移到回收站'],
    ['an Error', () => Promise.reject(new Error('CONFLICT: 文件已被修改')), 'CONFLICT: 文件已被修改'],
    ['an error-like object', () => Promise.reject({ name: 'x', message: 'Unknown command' }), 'Unknown command'],
    ['a throw inside postMessage', () => { throw new TypeError('handler gone'); }, 'handler gone'],
  ])('rejects with the message string when the core fails with %s', async (_kind, reply, expected) => {
    const { win } = desktopWindow(reply as () => Promise<unknown>);
    const bridge = await loadBridge(win);
    await expect(bridge.invoke('read_note', { path: 'x' })).rejects.toBe(expected);
  });

  it.each([
    ['text that is not JSON', 'not json'],
    ['a reply that is not text', 42],
  ])('rejects with a string when the core answers %s', async (_kind, reply) => {
    const { win } = desktopWindow(async () => reply);
    const bridge = await loadBridge(win);
    const failure = await bridge.invoke('list_notebooks').then(
      () => null,
      (error: unknown) => error,
    );
    expect(typeof failure).toBe('string');
    expect(failure).not.toBe('');
  });

  it('dispatches core events to the listeners of that event until they unlisten', async () => {
    const { win } = desktopWindow(async () => 'null');
    const bridge = await loadBridge(win);
    const changed: unknown[] = [];
    const cancelled: unknown[] = [];
    const stopChanged = bridge.listen('twe-path-changed', (payload) => changed.push(payload));
    bridge.listen('twe-close-cancelled', (payload) => cancelled.push(payload));
    const deliver = win.__tweEvent as (name: string, payload: unknown) => void;

    const change = { from: 'a/x', to: 'a/y', kind: 'note' };
    deliver('twe-path-changed', change);
    stopChanged();
    deliver('twe-path-changed', { from: 'a/y', to: 'a/z', kind: 'note' });
    deliver('twe-close-cancelled', { requestId: 'r' });
    deliver('twe-unheard', {});

    expect(changed).toEqual([change]);
    expect(cancelled).toEqual([{ requestId: 'r' }]);
  });

  it('keeps delivering an event to the other listeners when one throws', async () => {
    const { win } = desktopWindow(async () => 'null');
    const bridge = await loadBridge(win);
    const report = vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: unknown[] = [];
    bridge.listen('twe-save-before-close', () => {
      throw new Error('listener fault');
    });
    bridge.listen('twe-save-before-close', (payload) => seen.push(payload));

    (win.__tweEvent as (name: string, payload: unknown) => void)('twe-save-before-close', { requestId: 'q' });

    expect(seen).toEqual([{ requestId: 'q' }]);
    expect(report).toHaveBeenCalledTimes(1);
  });

  it('encodes every path segment of an asset URL', async () => {
    const { win } = desktopWindow(async () => 'null');
    const bridge = await loadBridge(win);
    expect(bridge.convertFileSrc(notePath)).toBe(
      'twe-asset://local/home/u/.local/share/TarnwickEditor/Notebooks/C%23%20%E7%AC%94%E8%AE%B0/' +
        '%E5%9B%BE%20%E7%89%87%20%231.png',
    );
    expect(bridge.convertFileSrc('/tmp/100%?.png')).toBe('twe-asset://local/tmp/100%25%3F.png');
  });

  it('sends dialog and open-url requests and passes their answers back', async () => {
    const answers: Record<string, string> = {
      'dialog-open': '["/tmp/a.md","/tmp/b.md"]',
      'dialog-save': 'null',
      'open-url': 'null',
    };
    const { win, messages } = desktopWindow(async (message) => answers[message.type as string]);
    const bridge = await loadBridge(win);
    const filters = [{ name: 'Markdown', extensions: ['md', 'markdown'] }];

    await expect(bridge.openDialog({ title: '导入', multiple: true, filters })).resolves.toEqual([
      '/tmp/a.md',
      '/tmp/b.md',
    ]);
    await expect(bridge.saveDialog({ defaultPath: 'x.twebackup' })).resolves.toBeNull();
    await expect(bridge.openUrl('https://example.org/')).resolves.toBeUndefined();
    expect(messages).toEqual([
      { type: 'dialog-open', title: '导入', multiple: true, filters },
      { type: 'dialog-save', defaultPath: 'x.twebackup' },
      { type: 'open-url', url: 'https://example.org/' },
    ]);
  });

  it('asks the core for the labels of the open windows', async () => {
    const { win, messages } = desktopWindow(async () => '["main","content-lq2-ab12"]');
    const bridge = await loadBridge(win);
    await expect(bridge.windowLabels()).resolves.toEqual(['main', 'content-lq2-ab12']);
    expect(messages).toEqual([{ type: 'window-labels' }]);
  });

  it('asks the core for a content window and for the state and control of its own window', async () => {
    const answers: Record<string, string> = { 'open-window': 'null', 'window-control': 'null', 'window-state': '{"fullscreen":true}' };
    const { win, messages } = desktopWindow(async (message) => answers[message.type as string]);
    const bridge = await loadBridge(win);
    const request = { label: 'content-lq2-ab12', url: '/?bootstrap=note%3AA%2Fb', title: 'b' };

    await expect(bridge.openWindow(request)).resolves.toBeUndefined();
    await expect(bridge.isFullscreen()).resolves.toBe(true);
    await expect(bridge.windowControl('exit-fullscreen')).resolves.toBeUndefined();
    expect(messages).toEqual([
      { type: 'open-window', ...request },
      { type: 'window-state' },
      { type: 'window-control', action: 'exit-fullscreen' },
    ]);
  });

  it.each([
    ['a refusal', () => Promise.reject('the window label is refused'), 'the window label is refused'],
    ['a window that could not be made', () => Promise.reject(new Error('the window could not be created')), 'the window could not be created'],
  ])('rejects opening a window with the message string on %s', async (_kind, reply, expected) => {
    const { win } = desktopWindow(reply);
    const bridge = await loadBridge(win);
    await expect(bridge.openWindow({ label: 'content-1', url: '/', title: 't' })).rejects.toBe(expected);
  });

  it('rejects open-url with the core message string', async () => {
    const { win } = desktopWindow(() => Promise.reject({ message: 'refused address' }));
    const bridge = await loadBridge(win);
    await expect(bridge.openUrl('file:///etc/passwd')).rejects.toBe('refused address');
  });
});

describe('browser transport', () => {
  class FakeEventSource {
    static opened: FakeEventSource[] = [];
    readonly listeners = new Map<string, Set<(event: { data: string }) => void>>();
    constructor(readonly url: string) {
      FakeEventSource.opened.push(this);
    }
    addEventListener(type: string, listener: (event: { data: string }) => void) {
      if (!this.listeners.has(type)) {
        this.listeners.set(type, new Set());
      }
      this.listeners.get(type)?.add(listener);
    }
    removeEventListener(type: string, listener: (event: { data: string }) => void) {
      this.listeners.get(type)?.delete(listener);
    }
    emit(type: string, data: string) {
      for (const listener of this.listeners.get(type) ?? []) {
        listener({ data });
      }
    }
  }

  interface Call {
    url: string;
    init: RequestInit;
  }

  function browserWindow(search: string, respond: () => Promise<Response> = async () => Response.json({ ok: null })) {
    FakeEventSource.opened = [];
    const calls: Call[] = [];
    const opened: unknown[][] = [];
    const prompts: unknown[][] = [];
    let promptAnswer: string | null = null;
    const win = {
      location: { search },
      EventSource: FakeEventSource,
      fetch: (url: string, init: RequestInit) => {
        calls.push({ url, init });
        return respond();
      },
      prompt: (...args: unknown[]) => {
        prompts.push(args);
        return promptAnswer;
      },
      open: (...args: unknown[]) => {
        opened.push(args);
        return null;
      },
    };
    return {
      win,
      calls,
      opened,
      prompts,
      answerPrompt(answer: string | null) {
        promptAnswer = answer;
      },
    };
  }

  it('posts the arguments with the window label and token and answers the result', async () => {
    const { win, calls } = browserWindow('?token=T0k3n_-x&window=content-2', async () =>
      Response.json({ ok: { path: 'n/a', count: 0 } }),
    );
    const bridge = await loadBridge(win);

    await expect(bridge.invoke('move_note', { path: 'a/b', toNotebookPath: 'n' })).resolves.toEqual({
      path: 'n/a',
      count: 0,
    });
    expect(calls).toHaveLength(1);
    const [call] = calls;
    expect(call?.url).toBe('/invoke/move_note');
    expect(call?.init.method).toBe('POST');
    expect(call?.init.credentials).toBe('same-origin');
    expect(JSON.parse(call?.init.body as string)).toEqual({ path: 'a/b', toNotebookPath: 'n' });
    expect(call?.init.headers).toMatchObject({ 'X-Twe-Window': 'content-2', 'X-Twe-Token': 'T0k3n_-x' });
    expect(bridge.windowLabel()).toBe('content-2');
    expect(bridge.platform()).toBe('browser');
  });

  it('defaults to the main window, sends no token header without one, and keeps falsy results', async () => {
    const { win, calls } = browserWindow('', async () => Response.json({ ok: false }));
    const bridge = await loadBridge(win);

    await expect(bridge.invoke('empty_trash')).resolves.toBe(false);
    expect(JSON.parse(calls[0]?.init.body as string)).toEqual({});
    expect(calls[0]?.init.headers).toEqual({ 'Content-Type': 'application/json', 'X-Twe-Window': 'main' });
    expect(bridge.windowLabel()).toBe('main');
  });

  it('keeps a command name inside the invoke path', async () => {
    const { win, calls } = browserWindow('');
    const bridge = await loadBridge(win);
    await bridge.invoke('../events?x');
    expect(calls[0]?.url).toBe('/invoke/..%2Fevents%3Fx');
  });

  it.each([
    ['an error answer', async () => Response.json({ error: 'CONFLICT: 笔记已被修改' }), 'CONFLICT: 笔记已被修改'],
    ['a refused request', async () => new Response('forbidden', { status: 403 }), 'HTTP 403'],
    ['a server fault', async () => new Response('{"ok":1}', { status: 500 }), 'HTTP 500'],
    ['a network failure', () => Promise.reject(new TypeError('Failed to fetch')), 'Failed to fetch'],
  ])('rejects with the message string on %s', async (_kind, respond, expected) => {
    const { win } = browserWindow('?token=t', respond);
    const bridge = await loadBridge(win);
    await expect(bridge.invoke('read_note', { path: 'x' })).rejects.toBe(expected);
  });

  it.each([
    ['a body that is not JSON', async () => new Response('<html>')],
    ['a body with neither result nor error', async () => Response.json({ result: 1 })],
  ])('rejects with a string on %s', async (_kind, respond) => {
    const { win } = browserWindow('', respond);
    const bridge = await loadBridge(win);
    const failure = await bridge.invoke('list_notebooks').then(
      () => null,
      (error: unknown) => error,
    );
    expect(typeof failure).toBe('string');
    expect(failure).not.toBe('');
  });

  it('opens the window event stream at start and delivers named events until unlisten', async () => {
    const { win } = browserWindow('?window=content-a%20b');
    const bridge = await loadBridge(win);
    bridge.startBridge();
    expect(FakeEventSource.opened.map((source) => source.url)).toEqual(['/events?window=content-a%20b']);

    const changed: unknown[] = [];
    const stop = bridge.listen('twe-path-changed', (payload) => changed.push(payload));
    const source = FakeEventSource.opened[0] as FakeEventSource;
    source.emit('twe-path-changed', '{"from":"a","to":"b","kind":"notebook"}');
    source.emit('twe-close-cancelled', '{"requestId":"r"}');
    stop();
    source.emit('twe-path-changed', '{"from":"b","to":"c","kind":"notebook"}');

    expect(changed).toEqual([{ from: 'a', to: 'b', kind: 'notebook' }]);
    expect(FakeEventSource.opened).toHaveLength(1);
  });

  it.each([
    ['the labels', async () => Response.json(['main', 'content-1', 7]), ['main', 'content-1']],
    ['no array', async () => Response.json({ labels: [] }), []],
  ])('lists the open windows from the host: %s', async (_kind, respond, expected) => {
    const { win, calls } = browserWindow('?token=t', respond);
    const bridge = await loadBridge(win);
    await expect(bridge.windowLabels()).resolves.toEqual(expected);
    expect(calls[0]?.url).toBe('/windows');
    expect(calls[0]?.init.headers).toMatchObject({ 'X-Twe-Token': 't' });
  });

  it('rejects the window list with the status when the host refuses', async () => {
    const { win } = browserWindow('', async () => new Response('forbidden', { status: 403 }));
    const bridge = await loadBridge(win);
    await expect(bridge.windowLabels()).rejects.toBe('HTTP 403');
  });

  it('builds asset URLs with the whole path encoded as one query value', async () => {
    const { win } = browserWindow('');
    const bridge = await loadBridge(win);
    expect(bridge.convertFileSrc(notePath)).toBe(
      '/asset?path=%2Fhome%2Fu%2F.local%2Fshare%2FTarnwickEditor%2FNotebooks%2FC%23%20%E7%AC%94%E8%AE%B0%2F' +
        '%E5%9B%BE%20%E7%89%87%20%231.png',
    );
  });

  it.each([
    [null, {}, null],
    ['   ', {}, null],
    [' /tmp/in.md ', {}, '/tmp/in.md'],
    ['/tmp/in.md', { multiple: true }, ['/tmp/in.md']],
    [null, { multiple: true }, null],
  ])('asks for an open path: answer %j with %j gives %j', async (answer, options, expected) => {
    const { win, answerPrompt } = browserWindow('');
    const bridge = await loadBridge(win);
    answerPrompt(answer);
    await expect(bridge.openDialog(options)).resolves.toEqual(expected);
  });

  it('asks for a save path starting from the suggested one', async () => {
    const { win, prompts, answerPrompt } = browserWindow('');
    const bridge = await loadBridge(win);
    answerPrompt('/tmp/out.twebackup');
    await expect(bridge.saveDialog({ title: '备份', defaultPath: 'library.twebackup' })).resolves.toBe(
      '/tmp/out.twebackup',
    );
    expect(prompts).toEqual([['备份', 'library.twebackup']]);
  });

  it('opens web and mail addresses in a new tab and refuses other schemes', async () => {
    const { win, opened } = browserWindow('');
    const bridge = await loadBridge(win);

    await bridge.openUrl('https://example.org/a?b=1');
    await bridge.openUrl('mailto:someone@example.org');
    for (const url of ['javascript:alert(1)', 'file:///etc/passwd', 'http://', 'data:text/html,x']) {
      await expect(bridge.openUrl(url)).rejects.toSatisfy((error) => typeof error === 'string');
    }
    expect(opened).toEqual([
      ['https://example.org/a?b=1', '_blank', 'noopener'],
      ['mailto:someone@example.org', '_blank', 'noopener'],
    ]);
  });
});

describe('browser transport windows', () => {
  function browserWindow() {
    const opened: unknown[][] = [];
    const win = {
      location: { search: '?token=t' },
      EventSource: class {
        addEventListener() {}
        removeEventListener() {}
      },
      fetch: async () => Response.json({ ok: null }),
      prompt: () => null,
      open: (...args: unknown[]) => {
        opened.push(args);
        return null;
      },
    };
    return { win, opened };
  }

  it('opens a content window as a new browser tab named by its label, without opener or referrer', async () => {
    const { win, opened } = browserWindow();
    const bridge = await loadBridge(win);
    await bridge.openWindow({ label: 'content-lq2x-ab12', url: '/?bootstrap=note%3AA%2F%E5%91%A8', title: '周' });
    await bridge.openWindow({ label: 'content-9', url: '/', title: 'x' });
    expect(opened).toEqual([
      ['/?window=content-lq2x-ab12&bootstrap=note%3AA%2F%E5%91%A8', '_blank', 'noopener,noreferrer'],
      ['/?window=content-9', '_blank', 'noopener,noreferrer'],
    ]);
  });

  it.each([
    ['a label that is not a content label', 'main', '/?bootstrap=trash'],
    ['a label with other characters', 'content-a&window=main', '/'],
    ['an address of another origin', 'content-1', '//example.org/?bootstrap=trash'],
    ['an address of another page', 'content-1', '/asset?path=/etc/passwd'],
    ['a script address', 'content-1', 'javascript:alert(1)'],
  ])('refuses %s', async (_kind, label, url) => {
    const { win, opened } = browserWindow();
    const bridge = await loadBridge(win);
    await expect(bridge.openWindow({ label, url, title: 't' })).rejects.toSatisfy((error) => typeof error === 'string');
    expect(opened).toEqual([]);
  });

  it('reports no full screen and leaves the browser window alone', async () => {
    const { win, opened } = browserWindow();
    const bridge = await loadBridge(win);
    await expect(bridge.isFullscreen()).resolves.toBe(false);
    await expect(bridge.windowControl('minimize')).resolves.toBeUndefined();
    expect(opened).toEqual([]);
  });
});
