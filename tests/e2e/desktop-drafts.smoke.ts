import { readFileSync, readdirSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EDITOR_TEXT_EXPRESSION } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const binary = path.join(repoRoot, 'build', 'tarnwick-editor-automation');
const NOTE = '工作与计划/每周计划';

/** The app processes started under this HOME. */
function appPids(home: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0];
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (command === binary && environ.includes(`HOME=${home}`)) pids.push(Number(entry));
    } catch {
      // Gone, or not ours to read.
    }
  }
  return pids;
}

async function noteText(home: string): Promise<string> {
  return readFile(path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md'), 'utf8');
}

async function openNote(session: Session): Promise<void> {
  const rowId = await waitFor(() => findElement(session, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
  await session.request('POST', `/element/${rowId}/click`, {});
  await waitFor(async () => (await editorText(session)) !== null, 'the note text');
}

function editorText(session: Session): Promise<string | null> {
  return session.execute(`return ${EDITOR_TEXT_EXPRESSION};`) as Promise<string | null>;
}

async function type(session: Session, text: string): Promise<void> {
  const editor = await findElement(session, '.tw-note__content .cm-content');
  await session.request('POST', `/element/${editor}/value`, { text });
}

describe('drafts in the desktop app', () => {
  let home: string;
  let env: NodeJS.ProcessEnv;
  let session: Session | undefined;

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), 'twe-desktop-drafts-'));
    env = { ...process.env, HOME: home };
    delete env.XDG_DATA_HOME;
  });

  afterAll(async () => {
    await session?.close();
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('saves typing to disk, and recovers the draft of an app killed before its autosave', async () => {
    session = await startSession(binary, env);
    await openNote(session);
    await type(session, '桌面输入');
    await waitFor(async () => (await noteText(home)).includes('桌面输入'), 'the typed text on disk', 5000);

    await type(session, '被杀前的输入');
    const typed = (await editorText(session)) as string;
    expect(typed).toContain('被杀前的输入');
    await new Promise((r) => setTimeout(r, 300));
    const pids = appPids(home);
    expect(pids.length).toBeGreaterThan(0);
    for (const pid of pids) process.kill(pid, 'SIGKILL');
    await session.close();
    session = undefined;
    expect(await noteText(home)).not.toBe(typed);

    session = await startSession(binary, env);
    await waitFor(
      async () => (await session!.execute('const p = document.querySelector(".twe-save-problems"); return p && p.textContent;')) as string,
      'the recovered draft in the problems panel',
    ).then((text) => expect(text).toContain('发现上次未保存的草稿'));
    await openNote(session);
    expect(await editorText(session)).toBe(typed);
    await waitFor(async () => (await noteText(home)) === typed, 'the recovered draft on disk', 5000);
  });
});
