import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, type PrivateHome, privateHome } from './desktop-app';
import { type Session, startSession, waitFor } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const screenshot = path.join(repoRoot, 'build', 'desktop-smoke.png');

// A web-address handler of the user's that records what it was asked to open.
async function installFakeBrowser(home: string): Promise<void> {
  const script = path.join(home, 'fake-browser');
  await writeFile(script, `#!/bin/sh\nprintf '%s' "$1" > '${home}/opened'\n`, { mode: 0o755 });
  mkdirSync(path.join(home, '.local/share/applications'), { recursive: true });
  await writeFile(
    path.join(home, '.local/share/applications/fake-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake browser\nExec=${script} %u\nMimeType=x-scheme-handler/https;\n`,
  );
  mkdirSync(path.join(home, '.config'), { recursive: true });
  await writeFile(
    path.join(home, '.config/mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=fake-browser.desktop\n',
  );
}

describe('desktop app', () => {
  let scratch: PrivateHome;
  let home: string;
  let session: Session;

  beforeAll(async () => {
    scratch = await privateHome('twe-desktop-');
    home = scratch.home;
    await installFakeBrowser(home);
    session = await startSession(automationBinary, scratch.env);
  });

  afterAll(async () => {
    await session?.close();
    await scratch?.remove();
  });

  it('opens the main window on the embedded interface, which shows the library', async () => {
    const notebooks = path.join(home, '.local/share/TarnwickEditor/Notebooks');
    const shown = await waitFor(
      async () =>
        (await session.execute(
          'const rows = [...document.querySelectorAll(".tw-sidebar [data-tw-tree-target]")];' +
            'return rows.length ? rows.map((e) => e.dataset.treePath) : null;',
        )) as string[] | null,
      'the library in the sidebar',
    );
    expect(shown.slice(0, 2)).toEqual(['开始使用', '开始使用/从这里开始']);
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

  it('serves files of the application-support directory through the asset scheme, and nothing else', async () => {
    const support = path.join(home, '.local/share/TarnwickEditor');
    await writeFile(path.join(support, 'probe #1.txt'), 'inside');
    await writeFile(path.join(home, 'outside.txt'), 'outside');
    const fetchText = async (file: string) =>
      (await session.executeAsync(
        `
        const done = arguments[arguments.length - 1];
        const url = 'twe-asset://local' + arguments[0].split('/').map(encodeURIComponent).join('/');
        fetch(url).then((r) => r.text()).then((text) => done(text), () => done(null));
      `,
        [file],
      )) as string | null;
    expect(await fetchText(path.join(support, 'probe #1.txt'))).toBe('inside');
    expect(await fetchText(path.join(home, 'outside.txt'))).toBeNull();
    expect(await fetchText(path.join(support, '..', '..', '..', 'outside.txt'))).toBeNull();
  });

  it('opens links that ask for a new window with the system handler and keeps the page', async () => {
    await session.execute(`
      const link = document.createElement('a');
      link.href = 'https://example.invalid/page';
      link.target = '_blank';
      link.id = 'external';
      link.textContent = 'external';
      document.body.appendChild(link);
    `);
    // A real click: the web view refuses new windows to script-made clicks.
    const element = (await session.request('POST', '/element', {
      using: 'css selector',
      value: '#external',
    })) as Record<string, string>;
    await session.request('POST', `/element/${Object.values(element)[0]}/click`, {});
    const opened = await waitFor(
      async () => (existsSync(path.join(home, 'opened')) ? readFile(path.join(home, 'opened'), 'utf8') : null),
      'the system handler',
    );
    expect(opened).toBe('https://example.invalid/page');
    expect(await session.request('GET', '/url')).toBe('twe://app/index.html');
    expect(await session.request('GET', '/window/handles')).toHaveLength(1);
  });

  it('prints the page to an A4 PDF, one export at a time', async () => {
    const out = path.join(home, 'exports');
    mkdirSync(out);
    const results = (await session.executeAsync(
      `
      const done = arguments[arguments.length - 1];
      const save = (destination) =>
        window.webkit.messageHandlers.core
          .postMessage({ type: 'invoke', command: 'save_pdf', args: { destination } })
          .then((value) => ({ value }), (error) => ({ error: String((error && error.message) || error) }));
      Promise.all([save(arguments[0]), save(arguments[1])]).then(done);
    `,
      [path.join(out, 'first.pdf'), path.join(out, 'second.pdf')],
    )) as Array<{ value?: string; error?: string }>;

    const busy = results.filter((r) => r.error === '另一个窗口正在导出 PDF，请稍后重试');
    const printed = results.filter((r) => r.value === 'null');
    expect(busy).toHaveLength(1);
    expect(printed).toHaveLength(1);
    const files = readdirSync(out);
    expect(files).toHaveLength(1);
    const pdf = readFileSync(path.join(out, files[0]!)).toString('latin1');
    expect(pdf.startsWith('%PDF-')).toBe(true);
    // Every page is A4: 595.28 × 841.89 points, which the printer rounds to whole points.
    const boxes = [...pdf.matchAll(/\/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\]/g)];
    expect(boxes.length).toBeGreaterThan(0);
    for (const [, width, height] of boxes) {
      expect(Number(width)).toBeCloseTo(595.28, 0);
      expect(Number(height)).toBeCloseTo(841.89, 0);
    }
  });

  it('has the main window at its configured size', async () => {
    const size = (await session.execute('return [window.innerWidth, window.innerHeight]')) as number[];
    expect(size).toEqual([1200, 760]);
  });
});

describe('desktop app start-up', () => {
  it('stops with the build error when there is no display', () => {
    const env: NodeJS.ProcessEnv = { ...process.env, HOME: os.tmpdir() };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const run = spawnSync(path.join(repoRoot, 'build', 'tarnwick-editor'), [], {
      env,
      encoding: 'utf8',
      timeout: 20_000,
    });
    expect(run.status).not.toBe(0);
    expect(run.stderr).toContain('error while building TarnwickEditor');
  });
});
