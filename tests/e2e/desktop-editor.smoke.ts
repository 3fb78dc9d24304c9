import { mkdirSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EDITOR_TEXT_EXPRESSION } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const binary = path.join(repoRoot, 'build', 'tarnwick-editor-automation');
const screens = path.join(repoRoot, 'build', 'screens');
const NOTE = '工作与计划/每周计划';
// WebDriver key codes.
const CONTROL = '\uE009';
const END = '\uE010';

function noteFile(home: string): string {
  return path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
}

function editorText(session: Session): Promise<string | null> {
  return session.execute(`return ${EDITOR_TEXT_EXPRESSION};`) as Promise<string | null>;
}

async function type(session: Session, text: string): Promise<void> {
  const editor = await findElement(session, '.tw-note__content .cm-content');
  await session.request('POST', `/element/${editor}/value`, { text });
}

/** Presses `key` with Control held, as real key events. */
async function withControl(session: Session, key: string): Promise<void> {
  const keys = [
    { type: 'keyDown', value: CONTROL },
    { type: 'keyDown', value: key },
    { type: 'keyUp', value: key },
    { type: 'keyUp', value: CONTROL },
  ];
  await session.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: keys }] });
}

describe('the editor in the desktop app', () => {
  let home: string;
  let env: NodeJS.ProcessEnv;
  let session: Session | undefined;

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), 'twe-desktop-editor-'));
    env = { ...process.env, HOME: home };
    delete env.XDG_DATA_HOME;
  });

  afterAll(async () => {
    await session?.close();
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('types into a sample note, makes text bold with the shortcut, and saves the Markdown', async () => {
    session = await startSession(binary, env);
    const rowId = await waitFor(() => findElement(session!, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
    await session.request('POST', `/element/${rowId}/click`, {});
    const sample = await waitFor(() => editorText(session!), 'the sample note in the editor');
    // The sample's markers are drawn, not shown: its headings are styled lines.
    expect(Number(await session.execute('return document.querySelectorAll(".cm-lp-heading-line").length;'))).toBeGreaterThan(0);

    // The sample ends with a line break, so the caret at the end sits on an empty line.
    expect(sample.endsWith('\n')).toBe(true);
    // Focused rather than clicked: a click could land in one of the note's table cells.
    await session.execute(`document.querySelector('.tw-note__content .cm-content').focus();`);
    await withControl(session, END);
    await type(session, '桌面 ');
    await withControl(session, 'b');
    await type(session, '粗体');
    const expected = `${sample}桌面 **粗体**`;
    await waitFor(async () => (await editorText(session!)) === expected, 'the typed text in the editor', 5000);
    await waitFor(async () => (await readFile(noteFile(home), 'utf8')) === expected, 'the typed text on disk', 6000);
    expect(Number(await session.execute('return document.querySelectorAll(".cm-lp-strong").length;'))).toBeGreaterThan(0);

    mkdirSync(screens, { recursive: true });
    await writeFile(path.join(screens, 'editor-desktop.png'), Buffer.from((await session.request('GET', '/screenshot')) as string, 'base64'));
  });
});
