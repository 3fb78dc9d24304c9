import type { EventHandler, Transport } from './transport';

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

export interface DesktopWindow {
  webkit: { messageHandlers: { core: ScriptMessageHandler } };
  __TWE_SHELL__?: { label?: string; platform?: string };
  __tweEvent?: (name: string, payload: unknown) => void;
}

export function isDesktopWindow(win: object): win is DesktopWindow {
  const webkit = (win as { webkit?: { messageHandlers?: { core?: unknown } } }).webkit;
  return typeof webkit?.messageHandlers?.core === 'object' && webkit.messageHandlers.core !== null;
}

// WebKitGTK host: calls go through the "core" script-message handler, whose reply is JSON text;
// events arrive as calls of window.__tweEvent made by the core.
export function createDesktopTransport(win: DesktopWindow): Transport {
  const core = win.webkit.messageHandlers.core;
  const handlers = new Map<string, Set<EventHandler>>();

  win.__tweEvent = (name, payload) => {
    for (const handler of [...(handlers.get(name) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        // One faulty listener must not keep the event from the others.
        console.error(error);
      }
    }
  };

  async function call(message: Record<string, unknown>): Promise<unknown> {
    const reply = await core.postMessage(message);
    if (typeof reply !== 'string') {
      throw new Error('The core answered without JSON text');
    }
    return JSON.parse(reply);
  }

  return {
    label: win.__TWE_SHELL__?.label ?? 'main',
    platform: win.__TWE_SHELL__?.platform ?? 'linux',
    invoke: (command, args) => call({ type: 'invoke', command, args }),
    listen(event, handler) {
      let set = handlers.get(event);
      if (!set) {
        set = new Set();
        handlers.set(event, set);
      }
      set.add(handler);
      return () => {
        set.delete(handler);
      };
    },
    convertFileSrc: (path) => 'twe-asset://local' + path.split('/').map(encodeURIComponent).join('/'),
    openDialog: (options) => call({ type: 'dialog-open', ...options }) as Promise<string | string[] | null>,
    saveDialog: (options) => call({ type: 'dialog-save', ...options }) as Promise<string | null>,
    async openUrl(url) {
      await call({ type: 'open-url', url });
    },
    windowLabels: () => call({ type: 'window-labels' }) as Promise<string[]>,
    async openWindow(request) {
      await call({ type: 'open-window', ...request });
    },
    async windowControl(action) {
      await call({ type: 'window-control', action });
    },
    async isFullscreen() {
      const state = (await call({ type: 'window-state' })) as { fullscreen?: unknown } | null;
      return state?.fullscreen === true;
    },
    // The web view hands a paste event no picture: the host reads the clipboard itself.
    async clipboardImage() {
      const url = await call({ type: 'clipboard-image' });
      return typeof url === 'string' ? url : null;
    },
  };
}
