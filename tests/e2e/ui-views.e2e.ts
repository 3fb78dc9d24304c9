import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, utimes, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { EDITOR_TEXT_EXPRESSION, NOTE_EDITOR } from './editor-text';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, invoke, notebooksDir, noteFile, row, screenshotDir } from './ui-page';

const harness = browserTestHosts();

type Look = { scheme: 'light' | 'dark'; language: 'zh-CN' | 'en'; width?: number };

/** A page of the host in its own context, in the given scheme and interface language. */
async function open(host: ServeHost, look: Look = { scheme: 'light', language: 'zh-CN' }): Promise<AppPage> {
  const context = await harness.browser().newContext({ viewport: { width: look.width ?? 1280, height: 800 }, colorScheme: look.scheme, locale: look.language });
  await context.addInitScript((language) => window.localStorage.setItem('tarnwick-editor.language', language), look.language);
  // A step that never happens fails on its own line rather than as the whole test's time-out.
  context.setDefaultTimeout(10_000);
  return harness.open(host, { context });
}

interface Asked {
  type: string;
  message: string;
  defaultValue: string;
}

/**
 * Answers the page's path prompts with `answers` in turn (a function gets the proposed value;
 * null cancels) and its confirmations with `confirm`; returns what was asked.
 */
function answerDialogs(page: Page, answers: (string | null | ((proposed: string) => string))[], confirm: boolean[] = []): Asked[] {
  const asked: Asked[] = [];
  page.on('dialog', (dialog) => {
    asked.push({ type: dialog.type(), message: dialog.message(), defaultValue: dialog.defaultValue() });
    if (dialog.type() === 'confirm') {
      void ((confirm.shift() ?? true) ? dialog.accept() : dialog.dismiss());
      return;
    }
    const answer = answers.shift();
    if (answer === null || answer === undefined) {
      void dialog.dismiss();
    } else {
      void dialog.accept(typeof answer === 'function' ? answer(dialog.defaultValue()) : answer);
    }
  });
  return asked;
}

function shot(name: string, look: Look): string {
  return path.join(screenshotDir, `views-${name}-${look.scheme}-${look.language}${look.width ? '-' + look.width : ''}.png`);
}

function editor(app: AppPage) {
  return app.page.locator(NOTE_EDITOR);
}

async function editorText(app: AppPage): Promise<string | null> {
  return app.page.evaluate(EDITOR_TEXT_EXPRESSION);
}

/** The 1-based line of the main editor's caret. */
async function caretLine(app: AppPage): Promise<number | null> {
  return app.page.evaluate(() => {
    const content = document.querySelector('.tw-note__content .cm-content') as unknown as { cmTile?: { root?: { view?: { state: { selection: { main: { head: number } }; doc: { lineAt(at: number): { number: number } } } } } } } | null;
    const view = content?.cmTile?.root?.view;
    return view ? view.state.doc.lineAt(view.state.selection.main.head).number : null;
  });
}

async function openNote(app: AppPage, notePath: string): Promise<void> {
  const heading = `# ${notePath.slice(notePath.lastIndexOf('/') + 1)}\n`;
  await row(app.page, notePath).click();
  await eventually(async () => (await editorText(app))?.startsWith(heading), 5000, `the text of ${notePath}`);
}

// One pixel, enough for the import to find and copy a real picture.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

describe('transfers from the views', () => {
  it('imports a folder with its images from the notebook page and a single file from the sidebar menu', async () => {
    const host = await harness.start();
    const source = path.join(host.home, 'in');
    await mkdir(path.join(source, 'notes', 'img'), { recursive: true });
    await mkdir(path.join(source, 'notes', 'sub'), { recursive: true });
    await writeFile(path.join(source, 'notes', 'a.md'), '# A\n\n![dot](img/dot.png)\n');
    await writeFile(path.join(source, 'notes', 'img', 'dot.png'), PNG);
    await writeFile(path.join(source, 'notes', 'sub', 'b.md'), '# B\n');
    await writeFile(path.join(source, 'Plan.MD'), '# Plan\n');
    const app = await open(host);
    const asked = answerDialogs(app.page, [null, path.join(source, 'notes'), path.join(source, 'Plan.MD')]);

    await row(app.page, '工作与计划').click();
    const footer = app.page.locator('.twe-notebook-footer');
    const importButton = footer.locator('.twe-notebook-import');
    expect(await importButton.getAttribute('title')).toBe('导入 Markdown 到「工作与计划」');

    // A cancelled dialog shows nothing.
    await importButton.click();
    await app.page.getByRole('menuitem', { name: /Markdown 文件…/ }).click();
    await eventually(async () => asked.length === 1, 5000, 'the file prompt');
    await app.page.waitForTimeout(300);
    expect((await footer.locator('.twe-notebook-import-status').textContent()) ?? '').toBe('');

    await importButton.click();
    await app.page.getByRole('menuitem', { name: /文件夹中的 Markdown…/ }).click();
    await footer.locator('.twe-notebook-import-status', { hasText: '已导入 2 篇笔记到「工作与计划」' }).waitFor();
    expect(asked.map((question) => question.message)).toEqual(['导入 Markdown 到「工作与计划」', '导入 Markdown 到「工作与计划」']);
    const imported = path.join(notebooksDir(host), '工作与计划');
    expect(await fileText(path.join(imported, 'sub', 'b', 'b.md'))).toBe('# B\n');
    const assets = await readdir(path.join(imported, 'a', 'assets'));
    expect(assets).toHaveLength(1);
    expect(await fileText(path.join(imported, 'a', 'a.md'))).toContain(`](assets/${assets[0]})`);
    await app.page.locator('.twe-notes__item[data-note-path="工作与计划/a"]').waitFor();
    await app.page.screenshot({ path: shot('imported', { scheme: 'light', language: 'zh-CN' }) });

    await row(app.page, '学习与记录').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '导入' }).hover();
    await app.page.getByRole('menuitem', { name: 'Markdown 文件…' }).click();
    await app.page.locator('.tw-sidebar__transfer', { hasText: '已导入 1 篇笔记到「学习与记录」' }).waitFor();
    expect(await fileText(noteFile(host, '学习与记录/Plan'))).toBe('# Plan\n');
    await row(app.page, '学习与记录/Plan').waitFor();
    expect(app.problems).toEqual([]);
  });

  it('says in English when one note was imported, and shows a failure in the footer', async () => {
    const host = await harness.start();
    const file = path.join(host.home, 'One.md');
    await writeFile(file, '# One\n');
    const app = await open(host, { scheme: 'dark', language: 'en' });
    answerDialogs(app.page, [file, path.join(host.home, 'nothing-here')]);
    await row(app.page, '工作与计划').click();
    const footer = app.page.locator('.twe-notebook-footer');
    await footer.getByRole('button', { name: 'Import' }).click();
    await app.page.getByRole('menuitem', { name: /Markdown files…/ }).click();
    await footer.locator('.twe-notebook-import-status', { hasText: 'Imported 1 note into “工作与计划”' }).waitFor();
    await footer.getByRole('button', { name: 'Import' }).click();
    await app.page.getByRole('menuitem', { name: /Markdown from a folder…/ }).click();
    await footer.locator('.twe-notebook-import-status .tw-error').waitFor();
    expect(await footer.locator('.twe-notebook-import-status').textContent()).not.toContain('Imported');
    await app.page.screenshot({ path: shot('import-error', { scheme: 'dark', language: 'en' }) });
  });

  it('exports the open note as a folder from its page menu', async () => {
    const host = await harness.start();
    const app = await open(host);
    const out = path.join(host.home, 'out');
    await mkdir(out);
    const asked = answerDialogs(app.page, [(proposed) => path.join(out, proposed)]);
    await openNote(app, '工作与计划/每周计划');
    await app.page.getByRole('button', { name: '更多' }).click();
    await app.page.getByRole('menuitem', { name: '导出' }).hover();
    await app.page.getByRole('menuitem', { name: /当前笔记（Markdown）…/ }).click();
    await app.page.locator('.tw-note-transfer', { hasText: '已完成，1 篇笔记 · ' }).waitFor();
    expect(asked[0]?.message).toBe('导出当前笔记为 Markdown 文件夹（含图片）');
    expect(asked[0]?.defaultValue).toMatch(/^每周计划-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d$/);
    const folder = path.join(out, asked[0]?.defaultValue ?? '');
    expect(await fileText(path.join(folder, '每周计划.md'))).toBe(await fileText(noteFile(host, '工作与计划/每周计划')));
  });

  it('backs up the library and restores it into a new notebook group', async () => {
    const host = await harness.start();
    const app = await open(host);
    const out = path.join(host.home, 'out');
    await mkdir(out);
    let backup = '';
    const asked = answerDialogs(
      app.page,
      [(proposed) => (backup = path.join(out, proposed)), () => backup, () => backup],
      [false, true],
    );
    await app.page.locator('.tw-sidebar__footer').getByRole('button', { name: '设置' }).click();
    const settings = app.page.locator('.twe-settings');
    await settings.getByRole('button', { name: '备份笔记库' }).click();
    await settings.locator('.twe-transfer-result', { hasText: '已完成，9 篇笔记 · ' }).waitFor();
    expect(asked[0]).toMatchObject({ type: 'prompt', message: '备份笔记库' });
    expect(asked[0]?.defaultValue).toMatch(/^TarnwickEditor-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.twebackup$/);
    expect(JSON.parse((await fileText(backup)) ?? '{}')).toMatchObject({ format: 'TarnwickEditor', version: 1 });

    // Declining the confirmation restores nothing.
    await settings.getByRole('button', { name: '恢复备份' }).click();
    await eventually(async () => asked.length === 3, 5000, 'the confirmation');
    expect(asked[2]).toMatchObject({ type: 'confirm', message: '将备份恢复到新的笔记本分组，并恢复其中的回收站条目；现有笔记不会覆盖。继续？' });
    await app.page.waitForTimeout(300);
    expect(await settings.locator('.twe-transfer-result').count()).toBe(0);

    await settings.getByRole('button', { name: '恢复备份' }).click();
    const result = settings.locator('.twe-transfer-result', { hasText: /已完成，9 篇笔记 · 恢复 \d{8}-\d{6}/ });
    await result.waitFor();
    const group = /恢复 \d{8}-\d{6}/.exec((await result.textContent()) ?? '')?.[0] ?? '';
    expect(asked[3]).toMatchObject({ type: 'prompt', message: '恢复笔记库备份' });
    await row(app.page, group).waitFor();
    expect(await fileText(noteFile(host, `${group}/工作与计划/每周计划`))).toBe(await fileText(noteFile(host, '工作与计划/每周计划')));
    await app.page.screenshot({ path: shot('settings-restored', { scheme: 'light', language: 'zh-CN' }) });
    expect(app.problems).toEqual([]);
  });
});

describe('search', () => {
  it('lists hits with their line and excerpt, lays unsaved drafts over them and jumps to a hit', async () => {
    const host = await harness.start();
    const app = await open(host);
    const search = app.page.locator('.tw-detail-search input');
    const panel = app.page.locator('.twe-search-results');

    await search.fill('周一');
    await panel.locator('.twe-search-results__item').first().waitFor();
    expect(await panel.getAttribute('aria-label')).toBe('全文搜索结果');
    const weekly = panel.locator('.twe-search-results__item[data-note-path="工作与计划/每周计划"]');
    const lines = ((await fileText(noteFile(host, '工作与计划/每周计划'))) ?? '').split('\n');
    const line = lines.findIndex((text) => text.includes('周一')) + 1;
    expect(await weekly.locator('.twe-search-results__meta').textContent()).toBe(`工作与计划/每周计划 · 第 ${line} 行`);
    expect(await weekly.locator('.twe-search-results__excerpt mark').textContent()).toBe('周一');
    expect(await panel.locator('.twe-search-results__count').textContent()).toMatch(/^\d+ 篇笔记$/);
    await app.page.screenshot({ path: shot('search', { scheme: 'light', language: 'zh-CN' }) });

    // A hit opens its note with the caret on the hit's line, and the search is cleared.
    await weekly.click();
    await eventually(async () => (await editorText(app))?.startsWith('# 每周计划'), 5000, 'the hit note in the editor');
    await eventually(async () => (await caretLine(app)) === line, 5000, `the caret on line ${line}`);
    expect(await search.inputValue()).toBe('');
    expect(await panel.count()).toBe(0);

    // Edits the core has not seen: another program changes the file while this window has unsaved text.
    const reading = '学习与记录/阅读笔记';
    await openNote(app, reading);
    const disk = '# 阅读笔记\n\n只在磁盘上的 diskonlyword\n';
    await writeFile(noteFile(host, reading), disk);
    await editor(app).focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('\nthe zebraword line');
    const draft = (await editorText(app)) ?? '';
    await app.page.locator('.twe-save-problems', { hasText: 'CONFLICT:' }).waitFor();

    await search.fill('ZEBRAWORD');
    const drafted = panel.locator(`.twe-search-results__item[data-note-path="${reading}"]`);
    await drafted.waitFor();
    const draftLine = draft.split('\n').findIndex((text) => text.includes('zebraword')) + 1;
    expect(await drafted.locator('.twe-search-results__meta').textContent()).toBe(`${reading} · 第 ${draftLine} 行`);
    expect(await drafted.locator('.twe-search-results__excerpt').textContent()).toBe('the zebraword line');
    expect((await invoke(host, 'search_notes', { query: 'zebraword' })).ok).toEqual([]);

    await search.fill('diskonlyword');
    await panel.locator('.twe-search-results__state', { hasText: '没有匹配的笔记' }).waitFor();
    expect(((await invoke(host, 'search_notes', { query: 'diskonlyword' })).ok as unknown[]).length).toBe(1);

  });

  it.each<Look>([
    { scheme: 'dark', language: 'en' },
    { scheme: 'light', language: 'en', width: 760 },
  ])('shows its states and an error (%j)', async (look) => {
    const host = await harness.start();
    const app = await open(host, look);
    const search = app.page.locator('.tw-detail-search input');
    const panel = app.page.locator('.twe-search-results');
    await search.fill('quokka-nowhere');
    await panel.locator('.twe-search-results__state', { hasText: 'No matching notes' }).waitFor();
    await search.fill('Weekly');
    await search.fill('计划');
    await panel.locator('.twe-search-results__count', { hasText: /^\d+ notes$/ }).waitFor();
    await app.page.screenshot({ path: shot('search', look) });
    await panel.getByRole('button', { name: 'Close search' }).click();
    expect(await search.inputValue()).toBe('');
    expect(await panel.count()).toBe(0);

    // A note the core cannot read ends the search with the system's message.
    await writeFile(noteFile(host, '学习与记录/每日复盘'), Buffer.from([0x23, 0x20, 0xff, 0xfe, 0x0a]));
    await search.fill('计划');
    const failure = panel.getByRole('alert');
    await failure.waitFor();
    expect(await failure.textContent()).not.toBe('');
    expect(await panel.locator('.twe-search-results__item').count()).toBe(0);
  });
});

describe('the version history panel', () => {
  it.each<[Look, Record<'more' | 'history' | 'restore', string>]>([
    [{ scheme: 'light', language: 'zh-CN' }, { more: '更多', history: '历史版本', restore: '恢复此版本' }],
    [{ scheme: 'dark', language: 'en' }, { more: 'More', history: 'Version history', restore: 'Restore this version' }],
  ])('previews an earlier version and restores it (%j)', async (look, label) => {
    const host = await harness.start();
    const app = await open(host, look);
    const note = '学习与记录/阅读笔记';
    const original = (await fileText(noteFile(host, note))) ?? '';
    await openNote(app, note);
    await editor(app).focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('\n新的一段');
    await eventually(async () => (await fileText(noteFile(host, note)))?.includes('新的一段'), 5000, 'the edit on disk');

    await app.page.getByRole('button', { name: label.more }).click();
    await app.page.getByRole('menuitem', { name: label.history }).click();
    const panel = app.page.getByRole('dialog', { name: label.history });
    await panel.locator('.tw-history__item.is-on').waitFor();
    expect(await panel.locator('.tw-history__preview').allTextContents()).toEqual(['阅读笔记']);
    const preview = panel.locator('.tw-history__body .cm-content');
    await eventually(async () => (await preview.textContent())?.includes('一句话总结'), 5000, 'the preview');
    expect(await preview.textContent()).not.toContain('新的一段');
    expect(await preview.getAttribute('contenteditable')).toBe('false');
    await app.page.screenshot({ path: shot('history', look) });

    await panel.getByRole('button', { name: label.restore }).click();
    await panel.waitFor({ state: 'detached' });
    await eventually(async () => (await fileText(noteFile(host, note))) === original, 5000, 'the restored text on disk');
    await eventually(async () => (await editorText(app)) === original, 5000, 'the restored text in the editor');
    expect(app.problems).toEqual([]);
  });
});

describe('the trash page', () => {
  it('restores, deletes for ever and empties, each after its confirmation', async () => {
    const host = await harness.start();
    for (const note of ['学习与记录/阅读笔记', '学习与记录/每日复盘']) {
      expect((await invoke(host, 'move_note_to_trash', { path: note })).error).toBeUndefined();
    }
    const look: Look = { scheme: 'light', language: 'zh-CN' };
    const app = await open(host, look);
    const asked = answerDialogs(app.page, [], [false, true, true]);
    await app.page.locator('.tw-sidebar__footer').getByRole('button', { name: '回收站' }).click();
    const list = app.page.locator('.tw-trash-list');
    await list.locator('.tw-trash-list__item').nth(1).waitFor();
    expect(await app.page.locator('.twe-trash-header').textContent()).toContain('2 项 · 可恢复或彻底删除');
    expect(await list.locator('.tw-trash-list__title').allTextContents()).toEqual(['每日复盘', '阅读笔记']);
    expect(await list.locator('.tw-trash-list__path').first().textContent()).toBe('学习与记录/每日复盘');
    expect(await list.locator('.tw-trash-list__dates time').count()).toBe(4);
    await app.page.screenshot({ path: shot('trash', look) });

    await list.locator('.tw-trash-list__item', { hasText: '阅读笔记' }).getByRole('button', { name: '恢复' }).click();
    await list.locator('.tw-trash-list__item').nth(1).waitFor({ state: 'detached' });
    expect(existsSync(noteFile(host, '学习与记录/阅读笔记'))).toBe(true);
    await row(app.page, '学习与记录/阅读笔记').waitFor();

    const deleteButton = list.locator('.tw-trash-list__item', { hasText: '每日复盘' }).getByRole('button', { name: '彻底删除' });
    await deleteButton.click();
    await app.page.waitForTimeout(300);
    expect(await list.locator('.tw-trash-list__item').count()).toBe(1);
    await deleteButton.click();
    await app.page.locator('.tw-empty', { hasText: '回收站是空的' }).waitFor();
    expect(asked.filter((question) => question.type === 'confirm').map((question) => question.message)).toEqual(['彻底删除？', '彻底删除？']);
    expect(await readdir(path.join(host.dataDir, 'Trash'))).toEqual([]);

    expect((await invoke(host, 'move_note_to_trash', { path: '学习与记录/阅读笔记' })).error).toBeUndefined();
    await app.page.locator('.tw-sidebar__footer').getByRole('button', { name: '设置' }).click();
    await app.page.locator('.tw-sidebar__footer').getByRole('button', { name: '回收站' }).click();
    await app.page.getByRole('button', { name: '清空' }).click();
    await app.page.locator('.tw-empty', { hasText: '删除的笔记与笔记本会出现在这里。' }).waitFor();
    expect(asked.at(-1)?.message).toBe('清空回收站？此操作不可恢复。');
    expect(await readdir(path.join(host.dataDir, 'Trash'))).toEqual([]);
    expect(await app.page.locator('.twe-trash-header').textContent()).toContain('暂无已删除内容');
    await app.page.screenshot({ path: shot('trash-empty', look) });
    expect(app.problems).toEqual([]);
  });

  it('shows the trash in dark English', async () => {
    const host = await harness.start();
    expect((await invoke(host, 'move_notebook_to_trash', { path: '学习与记录' })).error).toBeUndefined();
    const look: Look = { scheme: 'dark', language: 'en' };
    const app = await open(host, look);
    await app.page.locator('.tw-sidebar__footer').getByRole('button', { name: 'Trash' }).click();
    await app.page.locator('.tw-trash-list__item').waitFor();
    expect(await app.page.locator('.twe-trash-header').textContent()).toContain('1 item · Restore or delete permanently');
    await app.page.screenshot({ path: shot('trash', look) });
  });
});

describe('the note list', () => {
  /** A notebook of notes with known titles, creation order and modification times. */
  async function sortingLibrary(host: ServeHost): Promise<void> {
    expect((await invoke(host, 'create_notebook', { preferredName: 'Sorting', parentPath: null })).ok).toBe('Sorting');
    expect((await invoke(host, 'create_notebook', { preferredName: 'Sub', parentPath: 'Sorting' })).ok).toBe('Sorting/Sub');
    const notes: [string, string, number][] = [
      ['Sorting', 'Item 10', 3],
      ['Sorting', 'item 2', 1],
      ['Sorting/Sub', 'Item 2', 4],
      ['Sorting', 'Alpha', 2],
    ];
    for (const [notebook, title, modifiedDay] of notes) {
      expect((await invoke(host, 'create_note', { notebookPath: notebook, title })).ok).toBe(`${notebook}/${title}`);
      const day = new Date(Date.UTC(2024, 0, modifiedDay, 9));
      await utimes(noteFile(host, `${notebook}/${title}`), day, day);
      // Creation times a little apart, so that their order is certain.
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
  }

  async function titles(app: AppPage): Promise<string[]> {
    return app.page.locator('.twe-notes__item').evaluateAll((items) => items.map((item) => item.getAttribute('data-note-path') ?? ''));
  }

  it('sorts each way, puts favourites first in manual order and keeps the choice for other lists', async () => {
    const host = await harness.start();
    await sortingLibrary(host);
    const look: Look = { scheme: 'light', language: 'zh-CN' };
    const app = await open(host, look);
    await row(app.page, 'Sorting').click();
    const header = app.page.locator('.twe-notes-header');
    await header.locator('.twe-notes-header__title', { hasText: 'Sorting' }).waitFor();
    expect(await header.locator('.twe-notes-header__count').textContent()).toBe('4 篇笔记');
    const sort = app.page.getByLabel('笔记排序');
    expect(await sort.locator('option').allTextContents()).toEqual(['默认顺序', '修改时间：最新在前', '修改时间：最早在前', '创建时间：最新在前', '创建时间：最早在前', '名称：升序', '名称：降序']);

    expect(await titles(app)).toEqual(['Sorting/Item 10', 'Sorting/item 2', 'Sorting/Alpha', 'Sorting/Sub/Item 2']);
    const cases: [string, string[]][] = [
      ['name-asc', ['Sorting/Alpha', 'Sorting/Sub/Item 2', 'Sorting/item 2', 'Sorting/Item 10']],
      ['name-desc', ['Sorting/Item 10', 'Sorting/Sub/Item 2', 'Sorting/item 2', 'Sorting/Alpha']],
      ['modified-asc', ['Sorting/item 2', 'Sorting/Alpha', 'Sorting/Item 10', 'Sorting/Sub/Item 2']],
      ['modified-desc', ['Sorting/Sub/Item 2', 'Sorting/Item 10', 'Sorting/Alpha', 'Sorting/item 2']],
      ['created-asc', ['Sorting/Item 10', 'Sorting/item 2', 'Sorting/Sub/Item 2', 'Sorting/Alpha']],
      ['created-desc', ['Sorting/Alpha', 'Sorting/Sub/Item 2', 'Sorting/item 2', 'Sorting/Item 10']],
    ];
    for (const [mode, expected] of cases) {
      await sort.selectOption(mode);
      await eventually(async () => JSON.stringify(await titles(app)) === JSON.stringify(expected), 3000, `the ${mode} order`);
    }
    expect(await app.page.evaluate(() => window.localStorage.getItem('tarnwick-editor.noteSort'))).toBe('created-desc');

    // A favourite of a sub-notebook comes first in manual order. (The first click folded the notebook.)
    await sort.selectOption('manual');
    await row(app.page, 'Sorting').click();
    await row(app.page, 'Sorting/Sub').locator('.tw-tree-chevron').click();
    await row(app.page, 'Sorting/Sub/Item 2').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '收藏' }).click();
    await eventually(async () => (await titles(app))[0] === 'Sorting/Sub/Item 2', 3000, 'the favourite first');
    expect(await app.page.locator('.twe-notes__item').first().locator('.twe-note-star').getAttribute('aria-label')).toBe('已收藏');
    const dates = app.page.locator('.twe-notes__item').first().locator('.twe-notes-dates');
    expect(await dates.textContent()).toMatch(/^创建时间：.+更新时间：2024\/01\/04 \d\d:00:00$/);
    await app.page.screenshot({ path: shot('note-list', look) });

    await sort.selectOption('name-desc');
    await app.page.getByRole('tab', { name: '笔记' }).click();
    await app.page.locator('.twe-notes-header__title', { hasText: '笔记' }).waitFor();
    expect(await app.page.getByLabel('笔记排序').inputValue()).toBe('name-desc');
  });

  it.each<Look>([
    { scheme: 'dark', language: 'en' },
    { scheme: 'light', language: 'en', width: 700 },
  ])('shows the list and an empty notebook (%j)', async (look) => {
    const host = await harness.start();
    await sortingLibrary(host);
    expect((await invoke(host, 'create_notebook', { preferredName: 'Empty', parentPath: null })).ok).toBe('Empty');
    const app = await open(host, look);
    await row(app.page, 'Sorting').click();
    await app.page.locator('.twe-notes__item').nth(3).waitFor();
    expect(await app.page.locator('.twe-notes-header__count').textContent()).toBe('4 notes');
    await app.page.screenshot({ path: shot('note-list', look) });
    await row(app.page, 'Empty').click();
    await app.page.locator('.tw-empty', { hasText: 'No notes yet' }).waitFor();
    await app.page.screenshot({ path: shot('note-list-empty', look) });
    await app.page.locator('.twe-notes-header').getByRole('button', { name: 'New note' }).click();
    await row(app.page, 'Empty/Untitled note').waitFor();
    expect(existsSync(noteFile(host, 'Empty/Untitled note'))).toBe(true);
    expect(JSON.parse(await readFile(path.join(notebooksDir(host), 'Empty', '.order.json'), 'utf8')).notes).toEqual(['Untitled note']);
  });
});
