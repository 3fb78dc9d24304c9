import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { CHROMIUM_ARGS, CHROMIUM } from './chromium';
import { replayJournal } from '../../ui/src/drafts/draft-journal';
import { EDITOR_TEXT_EXPRESSION, NOTE_EDITOR } from './editor-text';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, invoke, notebooksDir, noteFile, openApp, row } from './ui-page';

const harness = browserTestHosts();

async function start(options: { home?: string; port?: number } = {}): Promise<ServeHost> {
  return harness.start({
    ...(options.home ? { home: options.home } : {}),
    ...(options.port ? { args: ['--port', String(options.port)] } : {}),
  });
}

const open = (host: ServeHost) => harness.open(host);

const NOTE = '工作与计划/每周计划';

function editor(app: AppPage) {
  return app.page.locator(NOTE_EDITOR);
}

/** The editor's whole text (what goes to disk), not what its live preview shows. */
async function editorText(app: AppPage): Promise<string> {
  const text: string | null = await app.page.evaluate(EDITOR_TEXT_EXPRESSION);
  if (text === null) {
    throw new Error('no editor view on the content element');
  }
  return text;
}

async function openNote(app: AppPage, notePath = NOTE): Promise<void> {
  await row(app.page, notePath).click();
  await eventually(async () => (await editorText(app)).startsWith('# '), 5000, 'the note text');
}

async function typeAtEnd(app: AppPage, text: string): Promise<void> {
  await editor(app).focus();
  await app.page.keyboard.press('Control+End');
  await app.page.keyboard.type(text);
}

describe('drafts and saving in the browser host', () => {
  it('saves typed text to disk within a second of the pause', async () => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    await typeAtEnd(app, '\n周五前完成 review');
    const paused = Date.now();
    await eventually(async () => (await fileText(noteFile(host, NOTE)))?.endsWith('\n周五前完成 review'), 1000, 'the text on disk');
    expect(Date.now() - paused).toBeLessThan(1000);
    await app.page.locator('.tw-note-statusbar__sync', { hasText: '本地已保存' }).waitFor();
    expect(app.problems).toEqual([]);
  });

  it('follows a change made on disk when there are no local edits', async () => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    const changed = '# 每周计划\n\n另一个程序写入的内容\n';
    await writeFile(noteFile(host, NOTE), changed);
    await eventually(async () => (await editorText(app)) === changed, 3000, 'the disk text in the editor');
    expect(await app.page.locator('.twe-save-problems').count()).toBe(0);
  });

  it.each([
    ['使用磁盘版本', 'disk'],
    ['将草稿另存为副本', 'copy'],
  ])('offers the conflict choices, and "%s" does what it says', async (button, outcome) => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    const disk = '# 每周计划\n\n外部修改\n';
    await writeFile(noteFile(host, NOTE), disk);
    await typeAtEnd(app, '\n本地编辑');
    const local = await editorText(app);

    const panel = app.page.locator('.twe-save-problems');
    await eventually(async () => (await panel.textContent())?.includes('CONFLICT:'), 5000, 'the conflict in the panel');
    app.page.once('dialog', (dialog) => void dialog.accept());
    await panel.getByRole('button', { name: button }).first().click();

    await eventually(async () => (await editorText(app)) === disk, 5000, 'the disk version in the editor');
    expect(await fileText(noteFile(host, NOTE))).toBe(disk);
    const copy = '工作与计划/每周计划 冲突副本';
    if (outcome === 'copy') {
      await eventually(async () => existsSync(noteFile(host, copy)), 3000, 'the conflict copy on disk');
      expect(await fileText(noteFile(host, copy))).toBe(local.replace('# 每周计划', '# 每周计划 冲突副本'));
    } else {
      expect(existsSync(path.join(notebooksDir(host), copy))).toBe(false);
    }
    await eventually(async () => (await panel.count()) === 0, 3000, 'the panel to close');
  });

  it('recovers and saves the unsaved draft after the host is killed', async () => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    await typeAtEnd(app, '\n未保存的一行');
    const typed = await editorText(app);
    host.kill('SIGKILL');
    await host.exited;
    expect(await fileText(noteFile(host, NOTE))).not.toBe(typed);

    // Same port, same origin: the page's local storage is the one the draft went to.
    const again = await start({ home: host.home, port: host.port });
    await app.page.goto(again.url);
    await app.page.locator('.twe-save-problems', { hasText: '发现上次未保存的草稿' }).waitFor();
    await openNote(app);
    expect(await editorText(app)).toBe(typed);
    await eventually(async () => (await fileText(noteFile(again, NOTE))) === typed, 3000, 'the recovered draft on disk');
  });

  it("brings a 5 MB draft back from the core's journal after the host and the browser are killed", async () => {
    const host = await start();
    const notebook = (await invoke(host, 'create_notebook', { preferredName: '大笔记本', parentPath: null })).ok as string;
    const note = (await invoke(host, 'create_note', { notebookPath: notebook, title: '大笔记' })).ok as string;
    const line = '这是一行用来填充的文字 with some English words, **bold** and `code`.\n';
    const big = '# 大笔记\n' + line.repeat(Math.ceil((5 * 2 ** 20) / Buffer.byteLength(line)));
    const created = (await invoke(host, 'read_note', { path: note })).ok as string;
    expect((await invoke(host, 'write_note', { path: note, content: big, expectedContent: created })).error).toBeUndefined();

    // A browser of its own, to be killed with the host: its local storage goes with it.
    const server = await chromium.launchServer({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
    const browser = await chromium.connect(server.wsEndpoint());
    const app = await openApp(browser, host);
    await openNote(app, note);
    await editor(app).focus();
    await app.page.keyboard.press('Control+Home');
    await app.page.keyboard.press('ArrowDown');
    await app.page.keyboard.type('崩溃前输入的文字 typed before the crash ');
    const typed = await editorText(app);
    await app.page.waitForTimeout(300);
    // The kill comes once the core's journal on disk holds the last key: in a loaded run
    // Chromium's timers can lag the 300 ms.
    const journal = path.join(host.dataDir, 'Drafts', 'main.jsonl');
    await eventually(
      async () => replayJournal((await fileText(journal)) ?? '').some((entry) => entry.path === note && entry.draft === typed),
      5000,
      'the last key in the journal',
    );
    server.process().kill('SIGKILL');
    host.kill('SIGKILL');
    await host.exited;
    expect(await fileText(noteFile(host, note))).toBe(big);

    const again = await start({ home: host.home });
    const fresh = await open(again);
    await fresh.page.locator('.twe-save-problems', { hasText: '发现上次未保存的草稿' }).waitFor();
    await openNote(fresh, note);
    expect(await editorText(fresh)).toBe(typed);
    await eventually(async () => (await fileText(noteFile(again, note))) === typed, 10_000, 'the recovered draft on disk');
  }, 120_000);

  it('shows the title line put back at once when the whole line is deleted, and saves that text', async () => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    const before = await editorText(app);
    const body = before.slice(before.indexOf('\n') + 1).replace(/^\n+/, '');
    await editor(app).focus();
    await app.page.keyboard.press('Control+Home');
    await app.page.keyboard.press('Shift+End');
    await app.page.keyboard.press('Backspace');
    await eventually(async () => (await editorText(app)) === '# 每周计划\n' + body, 3000, 'the title line back in the editor');
    // Typing goes on at the body, not inside the title that came back.
    await app.page.keyboard.type('续写');
    const typed = await editorText(app);
    expect(typed).toBe('# 每周计划\n续写' + body);
    await eventually(async () => (await fileText(noteFile(host, NOTE))) === typed, 3000, 'the shown text on disk');
    expect(app.problems).toEqual([]);
  });

  it('renames the note when its heading changes', async () => {
    const host = await start();
    const app = await open(host);
    await openNote(app);
    await editor(app).focus();
    await app.page.keyboard.press('Control+Home');
    await app.page.keyboard.press('End');
    for (let i = 0; i < '每周计划'.length; i++) {
      await app.page.keyboard.press('Backspace');
    }
    await app.page.keyboard.type('本周计划');
    const renamed = '工作与计划/本周计划';
    await eventually(async () => existsSync(noteFile(host, renamed)), 3000, 'the renamed package');
    expect(existsSync(path.join(notebooksDir(host), NOTE))).toBe(false);
    expect((await fileText(noteFile(host, renamed)))?.startsWith('# 本周计划\n')).toBe(true);
    await row(app.page, renamed).waitFor();
    await app.page.locator('.tw-tab.is-active', { hasText: '本周计划' }).waitFor();
  });
});
