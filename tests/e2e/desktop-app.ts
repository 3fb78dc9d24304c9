// What the desktop tests share: the automation build of the app, a private HOME for it, the
// note editor's text and Control shortcuts sent as real key events.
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
  return { home, env, remove: () => rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }) };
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
