// What the desktop tests share: the automation build of the app, a private HOME for it, the
// note editor's text and Control shortcuts sent as real key events.
import { readFileSync, readdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { EDITOR_TEXT_EXPRESSION } from './editor-text';
import type { Session } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
export const automationBinary = path.join(repoRoot, 'build', 'tarnwick-editor-automation');
export const screensDir = path.join(repoRoot, 'build', 'screens');

/** A fresh HOME, the environment that points the app at it, and its removal. */
export interface PrivateHome {
  home: string;
  env: NodeJS.ProcessEnv;
  remove(): Promise<void>;
}

export async function privateHome(prefix: string): Promise<PrivateHome> {
  const home = await mkdtemp(path.join(os.tmpdir(), prefix));
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
  delete env.XDG_DATA_HOME;
  const remove = async () => {
    await endApps(home);
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };
  return { home, env, remove };
}

// The app and the web view's own processes (they inherit its HOME), not the WebDriver server.
const APP_COMMANDS = [automationBinary, 'WebKitWebProcess', 'WebKitNetworkProcess'];

/** Every process of the app started under this HOME. */
export function appPids(home: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0] ?? '';
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      const ours = APP_COMMANDS.some((name) => command === name || command.endsWith('/' + name));
      if (ours && environ.includes(`HOME=${home}`)) pids.push(Number(entry));
    } catch {
      // Gone, or not ours to read.
    }
  }
  return pids;
}

// An app WebDriver failed to close would keep its tray item on the shared session bus, where the
// next test's tray watcher would take it for its own app.
async function endApps(home: string): Promise<void> {
  for (let attempt = 0; attempt < 50; attempt++) {
    const pids = appPids(home);
    if (pids.length === 0) return;
    for (const pid of pids) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The note editor's whole text, or null without an editor. */
export function editorText(session: Session): Promise<string | null> {
  return session.execute(`return ${EDITOR_TEXT_EXPRESSION};`) as Promise<string | null>;
}

/** WebDriver's code for the End key. */
export const END_KEY = '\uE010';
const CONTROL = '\uE009';

/** Presses `key` with Control held, as real key events. */
export async function withControl(session: Session, key: string): Promise<void> {
  const keys = [
    { type: 'keyDown', value: CONTROL },
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
    { type: 'keyUp', value: CONTROL },
  ];
  await session.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: keys }] });
}
