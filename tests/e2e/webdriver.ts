import { type ChildProcess, spawn } from 'node:child_process';
import net from 'node:net';

// A minimal WebDriver client for WebKitWebDriver, which drives a test build of
// the desktop app (the only build that allows automation).

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo;
      server.close(() => resolve(port));
    });
  });
}

export interface Session {
  request(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown): Promise<unknown>;
  execute(script: string, args?: unknown[]): Promise<unknown>;
  executeAsync(script: string, args?: unknown[]): Promise<unknown>;
  close(): Promise<void>;
}

export async function startSession(binary: string, env: NodeJS.ProcessEnv): Promise<Session> {
  const port = await freePort();
  const driver: ChildProcess = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env,
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const base = `http://127.0.0.1:${port}`;

  async function request(method: string, path: string, body?: unknown): Promise<unknown> {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = (await response.json()) as { value: unknown };
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  }

  for (let attempt = 0; ; attempt++) {
    try {
      await request('GET', '/status');
      break;
    } catch (error) {
      if (attempt > 100) throw error;
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  const created = (await request('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
  })) as { sessionId: string };
  const session = `/session/${created.sessionId}`;

  return {
    request: (method, path, body) => request(method, session + path, body),
    execute: (script, args = []) => request('POST', `${session}/execute/sync`, { script, args }),
    executeAsync: (script, args = []) =>
      request('POST', `${session}/execute/async`, { script, args }),
    async close() {
      await request('DELETE', session).catch(() => undefined);
      driver.kill('SIGTERM');
    },
  };
}

/** Polls `probe` until it gives a truthy value (failures count as not yet), or fails after `timeoutMs`. */
export async function waitFor<T>(probe: () => Promise<T | null | undefined | false>, what: string, timeoutMs = 20_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The WebDriver id of the first element matching `css`. */
export async function findElement(session: Session, css: string): Promise<string> {
  const found = (await session.request('POST', '/element', { using: 'css selector', value: css })) as Record<string, string>;
  return Object.values(found)[0] as string;
}
