import { type ChildProcess, spawn, spawnSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, type PrivateHome, privateHome } from './desktop-app';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const watcherBinary = path.join(repoRoot, 'build', 'fake-status-watcher');

function gdbus(...args: string[]): { ok: boolean; out: string } {
  const run = spawnSync('gdbus', ['call', '--session', ...args], { encoding: 'utf8', timeout: 10_000 });
  return { ok: run.status === 0, out: run.stdout };
}

// The tray item's menu labels, read the way a tray host reads them.
function menuLabels(item: string): string[] | null {
  const slash = item.indexOf('/');
  const [dest, objectPath] = [item.slice(0, slash), item.slice(slash)];
  const menu = gdbus('--dest', dest, '--object-path', objectPath, '--method',
    'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Menu');
  if (!menu.ok) return null;
  const menuPath = /objectpath '([^']+)'/.exec(menu.out)?.[1];
  if (!menuPath) return null;
  const layout = gdbus('--dest', dest, '--object-path', menuPath, '--method',
    'com.canonical.dbusmenu.GetLayout', '--', '0', '-1', '@as []');
  return [...layout.out.matchAll(/'label': <'([^']*)'>/g)].map((m) => m[1]!);
}

describe('tray icon', () => {
  let scratch: PrivateHome;
  let home: string;
  let watcher: ChildProcess;
  let output = '';
  let session: Session;

  const items = () => [...output.matchAll(/^item (\S+)$/gm)].map((m) => m[1]!);
  async function waitForItems(count: number): Promise<string> {
    const deadline = Date.now() + 20_000;
    while (items().length < count) {
      if (Date.now() > deadline) throw new Error(`tray item ${count} never registered:\n${output}`);
      await new Promise((r) => setTimeout(r, 100));
    }
    return items()[count - 1]!;
  }
  // A relabel may register the item again: wait for the newest item to show the labels.
  async function waitForNewestLabels(labels: string[]): Promise<string> {
    const deadline = Date.now() + 20_000;
    for (;;) {
      const newest = items().at(-1);
      if (newest && JSON.stringify(menuLabels(newest)) === JSON.stringify(labels)) return newest;
      if (Date.now() > deadline) throw new Error(`no tray item with ${labels.join(', ')}:\n${output}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const invoke = (command: string, args: object) =>
    session.executeAsync(
      `
      const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.core
        .postMessage({ type: 'invoke', command: arguments[0], args: arguments[1] })
        .then((value) => done({ value }), (error) => done({ error: String((error && error.message) || error) }));
    `,
      [command, args],
    );

  beforeAll(async () => {
    scratch = await privateHome('twe-tray-');
    home = scratch.home;
    watcher = spawn(watcherBinary, [], { stdio: ['ignore', 'pipe', 'inherit'] });
    watcher.stdout!.setEncoding('utf8');
    watcher.stdout!.on('data', (chunk: string) => {
      output += chunk;
    });
    while (!output.includes('ready')) await new Promise((r) => setTimeout(r, 50));
    session = await startSession(automationBinary, scratch.env);
  });

  afterAll(async () => {
    await session?.close();
    watcher?.kill();
    await scratch.remove();
  });

  it('registers with the two menu entries in the stored language, follows a language switch made in the page and goes away', async () => {
    const first = await waitForItems(1);
    expect(menuLabels(first)).toEqual(['显示 / 隐藏主窗口', '退出']);
    const prefs = path.join(home, '.local/share/TarnwickEditor/app-prefs.json');
    expect(await readFile(prefs, 'utf8')).toBe('{\n  "menuBarIconEnabled": true,\n  "language": "zh-CN"\n}');

    // The page sends its own language when it mounts, before it lists the library: once the tree
    // shows, that call is behind us.
    const deadline = Date.now() + 20_000;
    while (!(await session.execute('return document.querySelector(".tw-sidebar [data-tw-tree-target]") !== null'))) {
      if (Date.now() > deadline) throw new Error('the page never showed the library');
      await new Promise((r) => setTimeout(r, 100));
    }
    // The switch is made in the page, which tells the core.
    await session.execute(
      `[...document.querySelectorAll('.tw-sidebar__footer .tw-sidebar-row')].find((row) => row.textContent.includes('设置')).click();`,
    );
    const english = await waitFor(() => findElement(session, '.twe-settings select option[value="en"]'), 'the language choice');
    await session.request('POST', `/element/${english}/click`, {});
    const second = await waitForNewestLabels(['Show / Hide Main Window', 'Quit']);

    expect(await invoke('set_menu_bar_icon_enabled', { enabled: false })).toEqual({ value: 'null' });
    expect(menuLabels(second)).toBeNull();
    expect(await readFile(prefs, 'utf8')).toBe('{\n  "menuBarIconEnabled": false,\n  "language": "en"\n}');
  });
});
