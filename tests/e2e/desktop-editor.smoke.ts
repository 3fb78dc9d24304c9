import { mkdirSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, editorText, END_KEY, privateHome, screensDir, withControl } from './desktop-app';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const NOTE = '工作与计划/每周计划';

function noteFile(home: string): string {
  return path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
}

async function type(session: Session, text: string): Promise<void> {
  const editor = await findElement(session, '.tw-note__content .cm-content');
  await session.request('POST', `/element/${editor}/value`, { text });
}

describe('the editor in the desktop app', () => {
  let home: string;
  let env: NodeJS.ProcessEnv;
  let removeHome: () => Promise<void>;
  let session: Session | undefined;

  beforeAll(async () => {
    ({ home, env, remove: removeHome } = await privateHome('twe-desktop-editor-'));
  });

  afterAll(async () => {
    await session?.close();
    await removeHome?.();
  });

  it('types into a sample note, makes text bold with the shortcut, and saves the Markdown', async () => {
    session = await startSession(automationBinary, env);
    const rowId = await waitFor(() => findElement(session!, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
    await session.request('POST', `/element/${rowId}/click`, {});
    const sample = await waitFor(() => editorText(session!), 'the sample note in the editor');
    // The sample's markers are drawn, not shown: its headings are styled lines.
    expect(Number(await session.execute('return document.querySelectorAll(".cm-lp-heading-line").length;'))).toBeGreaterThan(0);

    // The sample ends with a line break, so the caret at the end sits on an empty line.
    expect(sample.endsWith('\n')).toBe(true);
    // Focused rather than clicked: a click could land in one of the note's table cells.
    await session.execute(`document.querySelector('.tw-note__content .cm-content').focus();`);
    await withControl(session, END_KEY);
    await type(session, '桌面 ');
    await withControl(session, 'b');
    await type(session, '粗体');
    const expected = `${sample}桌面 **粗体**`;
    await waitFor(async () => (await editorText(session!)) === expected, 'the typed text in the editor', 5000);
    await waitFor(async () => (await readFile(noteFile(home), 'utf8')) === expected, 'the typed text on disk', 6000);
    expect(Number(await session.execute('return document.querySelectorAll(".cm-lp-strong").length;'))).toBeGreaterThan(0);

    mkdirSync(screensDir, { recursive: true });
    await writeFile(path.join(screensDir, 'editor-desktop.png'), Buffer.from((await session.request('GET', '/screenshot')) as string, 'base64'));
  });

  it('shows the title line put back at once when the whole line is deleted, typing going on at the body', async () => {
    const before = (await editorText(session!)) as string;
    const body = before.slice(before.indexOf('\n') + 1).replace(/^\n+/, '');
    const [HOME_KEY, SHIFT, BACKSPACE, CONTROL] = ['\uE011', '\uE008', '\uE003', '\uE009'];
    const press = (...keys: string[]) => [...keys.map((value) => ({ type: 'keyDown', value })), ...keys.reverse().map((value) => ({ type: 'keyUp', value }))];
    const actions = [...press(CONTROL, HOME_KEY), ...press(SHIFT, END_KEY), ...press(BACKSPACE)];
    await session!.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await waitFor(async () => (await editorText(session!)) === '# 每周计划\n' + body, 'the title line back in the editor', 5000);
    await type(session!, '续写');
    const expected = '# 每周计划\n续写' + body;
    await waitFor(async () => (await editorText(session!)) === expected, 'the typing at the body', 5000);
    await waitFor(async () => (await readFile(noteFile(home), 'utf8')) === expected, 'the shown text on disk', 6000);
  });
});
