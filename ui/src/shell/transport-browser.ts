import { errorText } from './error-text';
import type { OpenDialogOptions, SaveDialogOptions, Transport } from './transport';

interface MessageEventLike {
  data: string;
}

interface EventSourceLike {
  addEventListener(type: string, listener: (event: MessageEventLike) => void): void;
  removeEventListener(type: string, listener: (event: MessageEventLike) => void): void;
}

export interface BrowserWindow {
  location: { search: string };
  fetch(input: string, init: RequestInit): Promise<Response>;
  EventSource: new (url: string) => EventSourceLike;
  prompt(message?: string, defaultValue?: string): string | null;
  open(url: string, target: string, features: string): unknown;
}

// The addresses the desktop shell would hand to the system handler; nothing else leaves the page.
const OPENABLE_URL = /^((mailto:\w+)|(tel:\w+)|(https?:\/\/\w+)).+/;

// The windows this page may open: content windows on the interface's own root, nowhere else.
const CONTENT_LABEL = /^content-[0-9a-z-]{1,64}$/;
const OWN_PAGE = /^\/(\?[^#]*)?$/;

// Browser host: commands are POSTs to /invoke/<command>, events one Server-Sent Events stream per
// window. The page cannot see real paths, so dialogs ask for one.
export function createBrowserTransport(win: BrowserWindow): Transport {
  const query = new URLSearchParams(win.location.search);
  const label = query.get('window') || 'main';
  const token = query.get('token');
  // The stream is opened at once: a window exists for the host while its stream is open.
  const events = new win.EventSource('/events?window=' + encodeURIComponent(label));

  const headers: Record<string, string> = { 'Content-Type': 'application/json', 'X-Twe-Window': label };
  if (token) {
    headers['X-Twe-Token'] = token;
  }

  async function invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    const response = await win.fetch('/invoke/' + encodeURIComponent(command), {
      method: 'POST',
      headers,
      body: JSON.stringify(args),
      credentials: 'same-origin',
    });
    if (response.status !== 200) {
      throw new Error(`HTTP ${response.status}`);
    }
    const body: unknown = await response.json();
    if (typeof body === 'object' && body !== null) {
      if ('error' in body) {
        throw new Error(errorText(body.error));
      }
      if ('ok' in body) {
        return body.ok;
      }
    }
    throw new Error('The host answered neither a result nor an error');
  }

  function askPath(message: string, defaultValue = ''): string | null {
    const answer = win.prompt(message, defaultValue);
    return answer === null || answer.trim() === '' ? null : answer.trim();
  }

  return {
    label,
    platform: 'browser',
    invoke,
    listen(event, handler) {
      const listener = (message: MessageEventLike) => handler(JSON.parse(message.data));
      events.addEventListener(event, listener);
      return () => events.removeEventListener(event, listener);
    },
    convertFileSrc: (path) => '/asset?path=' + encodeURIComponent(path),
    async openDialog(options: OpenDialogOptions) {
      const path = askPath(options.title ?? (options.directory ? '请输入文件夹路径' : '请输入文件路径'));
      return path !== null && options.multiple ? [path] : path;
    },
    async saveDialog(options: SaveDialogOptions) {
      return askPath(options.title ?? '请输入保存路径', options.defaultPath);
    },
    async openUrl(url) {
      if (!OPENABLE_URL.test(url)) {
        throw new Error(`Refused to open ${url}`);
      }
      win.open(url, '_blank', 'noopener');
    },
    async windowLabels() {
      const response = await win.fetch('/windows', { headers, credentials: 'same-origin' });
      if (response.status !== 200) {
        throw new Error(`HTTP ${response.status}`);
      }
      const labels: unknown = await response.json();
      return Array.isArray(labels) ? labels.filter((label): label is string => typeof label === 'string') : [];
    },
    // A content window is a new browser tab whose address names its label; the token travels as the cookie.
    async openWindow(request) {
      if (!CONTENT_LABEL.test(request.label) || !OWN_PAGE.test(request.url)) {
        throw new Error(`Refused to open the window ${request.label} at ${request.url}`);
      }
      const params = request.url.length > 2 ? '&' + request.url.slice(2) : '';
      win.open('/?window=' + encodeURIComponent(request.label) + params, '_blank', 'noopener,noreferrer');
    },
    // A browser tab's window is not the page's to minimise or leave full screen; closing it is the user's.
    async windowControl() {},
    async isFullscreen() {
      return false;
    },
    // The browser gives pasted pictures to the page as files; there is no other clipboard to read.
    async clipboardImage() {
      return null;
    },
  };
}
