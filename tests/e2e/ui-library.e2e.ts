import { existsSync } from 'node:fs';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { type ServeHost, startServeHost } from './serve-host';
import { type AppPage, dragTo, eventually, invoke, notebooksDir, noteFile, openApp, readOrder, row } from './ui-page';

let browser: Browser;
let host: ServeHost;
let app: AppPage;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  host = await startServeHost();
  app = await openApp(browser, host);
});

afterEach(async () => {
  await app?.context.close();
  await host?.stop();
  expect(app.problems).toEqual([]);
});

async function treePaths(): Promise<string[]> {
  return app.page.locator('.tw-sidebar [data-tw-tree-target]').evaluateAll((rows) => rows.map((item) => item.getAttribute('data-tree-path') ?? ''));
}

async function rename(value: string): Promise<void> {
  const input = app.page.locator('.tw-dialog__input');
  await input.waitFor();
  await input.fill(value);
  await app.page.locator('.tw-dialog').getByRole('button', { name: '保存' }).click();
  await input.waitFor({ state: 'detached' });
}

describe('library navigation in the browser host', () => {
  it('shows the sample library in its stored order, top-level notebooks expanded', async () => {
    await row(app.page, '学习与记录/每日复盘').waitFor();
    expect(await treePaths()).toEqual([
      '开始使用',
      '开始使用/从这里开始',
      '开始使用/编辑与排版示例',
      '开始使用/图片、公式与资料',
      '开始使用/保存、导入与备份',
      '工作与计划',
      '工作与计划/每周计划',
      '工作与计划/项目示例',
      '学习与记录',
      '学习与记录/阅读笔记',
      '学习与记录/每日复盘',
    ]);
  });

  it('creates a notebook and a note from the sidebar, renames through the menu, and finds them on disk', async () => {
    await app.page.locator('.tw-sidebar-section-row').getByRole('button', { name: '新建笔记本' }).click();
    expect(await app.page.locator('.tw-dialog__input').inputValue()).toBe('新建笔记本');
    await rename('旅行');
    await row(app.page, '旅行').waitFor();
    expect(existsSync(path.join(notebooksDir(host), '旅行'))).toBe(true);
    expect((await readOrder(host, '')).notebooks).toEqual(['开始使用', '工作与计划', '学习与记录', '旅行']);

    await row(app.page, '旅行').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '新建笔记' }).click();
    await rename('行程');
    await row(app.page, '旅行/行程').waitFor();
    await eventually(async () => existsSync(noteFile(host, '旅行/行程')), 2000, 'the new note on disk');

    await row(app.page, '旅行/行程').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '重命名' }).click();
    await rename('十月行程');
    await row(app.page, '旅行/十月行程').waitFor();
    expect(existsSync(noteFile(host, '旅行/十月行程'))).toBe(true);
    expect(existsSync(path.join(notebooksDir(host), '旅行', '行程'))).toBe(false);
    expect((await readOrder(host, '旅行')).notes).toEqual(['十月行程']);
  });

  it('drags a note before a note of another notebook, and a notebook into another', async () => {
    await dragTo(app.page, row(app.page, '学习与记录/每日复盘'), row(app.page, '工作与计划/每周计划'), 0.05);
    await row(app.page, '工作与计划/每日复盘').waitFor();
    expect((await readOrder(host, '工作与计划')).notes).toEqual(['每日复盘', '每周计划']);
    expect((await readOrder(host, '学习与记录')).notes).toEqual(['阅读笔记']);
    expect(existsSync(noteFile(host, '工作与计划/每日复盘'))).toBe(true);

    await dragTo(app.page, row(app.page, '学习与记录'), row(app.page, '工作与计划'), 0.5);
    await row(app.page, '工作与计划/学习与记录').waitFor();
    expect((await readOrder(host, '')).notebooks).toEqual(['开始使用', '工作与计划']);
    expect((await readOrder(host, '工作与计划')).notebooks).toEqual(['项目示例', '学习与记录']);
    expect(existsSync(noteFile(host, '工作与计划/学习与记录/阅读笔记'))).toBe(true);
  });

  it('trashes the notebook whose note is open in the only tab and falls back to one home tab', async () => {
    await row(app.page, '工作与计划/每周计划').click();
    await app.page.locator('.tw-tab.is-active', { hasText: '每周计划' }).waitFor();
    await app.page.locator('.tw-tab', { hasText: '笔记' }).locator('.tw-tab__close').click();
    await expect.poll(() => app.page.locator('.tw-tab').count()).toBe(1);

    await row(app.page, '工作与计划').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '删除笔记本' }).click();
    await expect.poll(() => app.page.getByRole('alertdialog').textContent()).toContain('确定将笔记本「工作与计划」及其全部内容移到回收站？');
    await app.page.getByRole('alertdialog').getByRole('button', { name: '移到回收站' }).click();

    await row(app.page, '工作与计划').waitFor({ state: 'detached' });
    expect(await app.page.locator('.tw-tab').count()).toBe(1);
    expect(await app.page.locator('.tw-tab').textContent()).toContain('笔记');
    await app.page.locator('.twe-notebook-page').waitFor();
    expect(existsSync(path.join(notebooksDir(host), '工作与计划'))).toBe(false);
    expect(await readdir(path.join(host.dataDir, 'Trash'))).toHaveLength(1);
    expect(await app.page.locator('.tw-sidebar-row', { hasText: '回收站' }).locator('.tw-sidebar-row__badge').textContent()).toBe('1');
  });

  it('counts each note trashed in a row in the trash badge at once', async () => {
    const badge = app.page.locator('.tw-sidebar-row', { hasText: '回收站' }).locator('.tw-sidebar-row__badge');
    const notes = ['开始使用/从这里开始', '开始使用/编辑与排版示例', '开始使用/图片、公式与资料', '开始使用/保存、导入与备份', '工作与计划/每周计划', '学习与记录/阅读笔记'];
    for (const [index, note] of notes.entries()) {
      await row(app.page, note).click({ button: 'right' });
      await app.page.getByRole('menuitem', { name: '删除笔记' }).click();
      await app.page.getByRole('alertdialog').getByRole('button', { name: '移到回收站' }).click();
      await row(app.page, note).waitFor({ state: 'detached' });
      // Sooner than the next periodic look: the action's own refresh shows it.
      await expect.poll(() => badge.textContent(), { timeout: 1500, message: `badge after trashing ${note}` }).toBe(String(index + 1));
    }
    expect(await readdir(path.join(host.dataDir, 'Trash'))).toHaveLength(notes.length);
  });

  it('stores a large uploaded icon redrawn to at most 128 pixels a side', async () => {
    const picture = await app.page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 2400;
      canvas.height = 1600;
      const context = canvas.getContext('2d');
      if (!context) {
        return '';
      }
      // Noise, so that the file is as large as such a photograph.
      const pixels = context.createImageData(2400, 1600);
      for (let at = 0; at < pixels.data.length; at++) {
        pixels.data[at] = (at * 2654435761) >>> 24;
      }
      context.putImageData(pixels, 0, 0);
      return canvas.toDataURL('image/png').split(',')[1] ?? '';
    });
    const upload = Buffer.from(picture, 'base64');
    expect(upload.length).toBeGreaterThan(5 * 1024 * 1024);

    await row(app.page, '工作与计划/每周计划').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '更改图标…' }).click();
    await app.page.locator('.tw-icon-picker input[type=file]').setInputFiles({ name: 'photo.png', mimeType: 'image/png', buffer: upload });
    const metaFile = path.join(notebooksDir(host), '工作与计划', '每周计划', '.note.json');
    const icon = await eventually(
      async () => {
        const stored = JSON.parse(await readFile(metaFile, 'utf8')).icon;
        return typeof stored === 'string' && stored.startsWith('data:image/') ? stored : null;
      },
      5000,
      'the uploaded icon on disk',
    );
    expect(icon.length).toBeLessThanOrEqual(128 * 1024);
    const size = await app.page.evaluate(async (address) => {
      const image = new Image();
      image.src = address;
      await image.decode();
      return [image.naturalWidth, image.naturalHeight];
    }, icon);
    expect(size).toEqual([128, 85]);
    await row(app.page, '工作与计划/每周计划').locator('img').waitFor();
  });

  it('shows the core message in the banner when a rename fails, and changes nothing on disk', async () => {
    const expected = await invoke(host, 'rename_note', { path: '开始使用/从这里开始', newTitle: '编辑与排版示例' });
    expect(expected.error).toBeTruthy();
    const before = await readdir(path.join(notebooksDir(host), '开始使用'));

    await row(app.page, '开始使用/从这里开始').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '重命名' }).click();
    const input = app.page.locator('.tw-dialog__input');
    await input.fill('编辑与排版示例');
    await app.page.locator('.tw-dialog').getByRole('button', { name: '保存' }).click();

    await expect.poll(() => app.page.locator('.tw-banner').textContent()).toContain(expected.error);
    expect(await readdir(path.join(notebooksDir(host), '开始使用'))).toEqual(before);
    await app.page.locator('.tw-banner').getByRole('button', { name: '关闭' }).click();
    await app.page.locator('.tw-banner').waitFor({ state: 'detached' });
  });
});
