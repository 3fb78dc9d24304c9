import { readFileSync, readdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, type PrivateHome, editorText, privateHome } from './desktop-app';
import { NOTE_EDITOR } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const NOTE = '工作与计划/每周计划';

/** The app processes started under this HOME. */
function appPids(home: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0];
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (command === automationBinary && environ.includes(`HOME=${home}`)) pids.push(Number(entry));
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

async function type(session: Session, text: string): Promise<void> {
  const editor = await findElement(session, NOTE_EDITOR);
  await session.request('POST', `/element/${editor}/value`, { text });
}

describe('drafts in the desktop app', () => {
  let scratch: PrivateHome;
  let home: string;
  let session: Session | undefined;

  beforeAll(async () => {
    scratch = await privateHome('twe-desktop-drafts-');
    home = scratch.home;
  });

  afterAll(async () => {
    await session?.close();
    await scratch.remove();
  });

  it('saves typing to disk, and recovers the draft of an app killed before its autosave', async () => {
    session = await startSession(automationBinary, scratch.env);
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

    session = await startSession(automationBinary, scratch.env);
    await waitFor(
      async () => (await session!.execute('const p = document.querySelector(".twe-save-problems"); return p && p.textContent;')) as string,
      'the recovered draft in the problems panel',
    ).then((text) => expect(text).toContain('发现上次未保存的草稿'));
    await openNote(session);
    expect(await editorText(session)).toBe(typed);
    await waitFor(async () => (await noteText(home)) === typed, 'the recovered draft on disk', 5000);
  });
});
