import { existsSync, mkdirSync } from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type Session, startSession } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const binary = path.join(repoRoot, 'build', 'tarnwick-editor-automation');
const screenshot = path.join(repoRoot, 'build', 'desktop-smoke.png');

async function waitFor<T>(probe: () => Promise<T | null | undefined>, what: string): Promise<T> {
  const deadline = Date.now() + 20_000;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

describe('desktop app', () => {
  let home: string;
  let session: Session;

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), 'twe-desktop-'));
    const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
    delete env.XDG_DATA_HOME;
    session = await startSession(binary, env);
  });

  afterAll(async () => {
    await session?.close();
    await rm(home, { recursive: true, force: true });
  });

  it('opens the main window on the embedded interface, which reaches the core', async () => {
    const notebooks = path.join(home, '.local/share/TarnwickEditor/Notebooks');
    const shown = await waitFor(
      async () =>
        (await session.execute(
          'const e = document.querySelector("[data-testid=notebooks-root]"); return e && e.textContent;',
        )) as string | null,
      'the notebooks root on the page',
    );
    expect(shown).toBe(notebooks);
    expect(await session.request('GET', '/url')).toBe('twe://app/index.html');
    expect(await session.request('GET', '/title')).toBe('TarnwickEditor');

    // The setup hook prepared the library under the temporary HOME.
    expect(existsSync(notebooks)).toBe(true);
    expect(existsSync(path.join(home, '.local/share/TarnwickEditor/Trash'))).toBe(true);

    const png = (await session.request('GET', '/screenshot')) as string;
    mkdirSync(path.dirname(screenshot), { recursive: true });
    await writeFile(screenshot, Buffer.from(png, 'base64'));
  });

  it('answers an unknown command with an error string and knows the window label', async () => {
    const result = (await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.core
        .postMessage({ type: 'invoke', command: 'no_such_command', args: {} })
        .then((value) => done({ value }), (error) => done({ error: String(error && error.message || error) }));
    `)) as { value?: unknown; error?: string };
    expect(result.value).toBeUndefined();
    expect(result.error).toContain('no_such_command');
    expect(await session.execute('return window.__TWE_SHELL__')).toEqual({
      label: 'main',
      platform: 'linux',
    });
  });

  it('has the main window at its configured size', async () => {
    const size = (await session.execute('return [window.innerWidth, window.innerHeight]')) as number[];
    expect(size).toEqual([1200, 760]);
  });
});
