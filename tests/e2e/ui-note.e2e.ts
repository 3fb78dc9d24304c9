import { readdir } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { EDITOR_TEXT_EXPRESSION, NOTE_EDITOR } from './editor-text';
import { editorText, onDisk, openNoteWith, SAMPLE_NOTE as NOTE } from './sample-note';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, noteFile, row, SCREEN_LOOKS, screenshotDir } from './ui-page';

const harness = browserTestHosts();

const PNG_1X1 = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

// The caret of the note editor, read from the CodeMirror view the same way as its text.
const CARET_EXPRESSION = EDITOR_TEXT_EXPRESSION.replace('view.state.doc.toString()', 'view.state.selection.main.head');

function content(page: Page) {
  return page.locator(NOTE_EDITOR).first();
}

/** Opens the interface; a step that cannot happen fails after 10 s, naming itself. */
async function openPage(host: ServeHost, options: Parameters<typeof harness.open>[1] = {}): Promise<AppPage> {
  const app = await harness.open(host, options);
  app.page.setDefaultTimeout(10_000);
  return app;
}

/** Puts the caret on a 1-based line of the editor; `select` selects the line's text. */
async function toLine(page: Page, line: number, select = false): Promise<void> {
  await content(page).focus();
  await page.keyboard.press('Control+Home');
  for (let i = 1; i < line; i++) {
    await page.keyboard.press('ArrowDown');
  }
  await page.keyboard.press('Home');
  if (select) {
    await page.keyboard.press('Shift+End');
  }
}

const tool = (page: Page, label: string) => page.locator(`.tw-md-tb__tools [aria-label="${label}"]`);
const popItem = (page: Page, text: string) => page.locator('.tw-md-tb__pop-item', { hasText: text });
const menuItem = (page: Page, text: string) => page.locator('.tw-context-menu__item', { hasText: text });
const pageMenuButton = (page: Page) => page.locator('.tw-md-tb__trail .tw-title-toggle[aria-label="更多"]');
const outlineToggle = (page: Page) => page.locator('.tw-md-tb__trail .tw-title-toggle').first();

async function choosePageMenu(page: Page, item: string): Promise<void> {
  await pageMenuButton(page).click();
  await menuItem(page, item).click();
}

describe('the note page in the browser host', () => {
  it('switches between live, reading and source mode', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    const text = '# 每周计划\n**粗体** 和 [链接](https://example.org/twe)\n- [ ] 任务\n';
    await openNoteWith(app, host, text);
    await page.keyboard.press('Control+End');

    await choosePageMenu(page, '阅读模式');
    await page.locator('.tw-md-tb.tw-md-tb--reveal').waitFor();
    expect(await page.locator('.tw-md-tb__tools').count()).toBe(0);
    expect(await pageMenuButton(page).getAttribute('class')).toContain('is-active');
    expect(await content(page).getAttribute('contenteditable')).toBe('false');
    await content(page).click();
    await page.keyboard.type('不应写入');
    expect(await page.locator('.cm-lp-taskbox').isDisabled()).toBe(true);
    expect(await editorText(page)).toBe(text);
    // Links open in reading mode.
    await page.context().route('https://example.org/**', (route) => route.fulfill({ body: 'link target', contentType: 'text/plain' }));
    const popup = page.context().waitForEvent('page');
    await page.locator('.cm-lp-link', { hasText: '链接' }).click();
    const opened = await popup;
    await opened.waitForLoadState();
    expect(opened.url()).toBe('https://example.org/twe');
    await opened.close();

    // Back to live: editing works at once.
    await choosePageMenu(page, '阅读模式');
    await page.locator('.tw-md-tb__tools').waitFor();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('新的一行');
    await onDisk(host, text + '新的一行');

    await choosePageMenu(page, '源码模式');
    await eventually(async () => (await page.locator('.cm-lp-strong').count()) === 0, 3000, 'plain source');
    expect(await content(page).innerText()).toContain('**粗体**');
    await pageMenuButton(page).click();
    expect(await menuItem(page, '源码模式').getAttribute('class')).toContain('is-checked');
    expect(await menuItem(page, '阅读模式').getAttribute('class')).not.toContain('is-checked');
    await menuItem(page, '源码模式').click();
    await page.locator('.cm-lp-strong').first().waitFor();
    expect(app.problems).toEqual([]);
  });

  it('writes the Markdown of the toolbar buttons and shows their state', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n第一段\n第二段\n第三段\n第四段');

    await toLine(page, 2, true);
    await tool(page, '加粗').click();
    await page.keyboard.press('ArrowLeft');
    await eventually(async () => (await tool(page, '加粗').getAttribute('class'))?.includes('is-active'), 2000, 'bold shown active');

    await toLine(page, 3);
    await tool(page, '标题').click();
    await popItem(page, '二级标题').click();
    await expect.poll(() => page.locator('.tw-md-tb__pop').count()).toBe(0);

    await toLine(page, 4);
    await tool(page, '无序列表').click();

    await toLine(page, 5, true);
    await tool(page, '字体颜色').click();
    await page.locator('.tw-md-tb__pop--colors .tw-md-tb__swatch[title="#ff3b30"]').click();

    await toLine(page, 2);
    await tool(page, '文字位置').click();
    await popItem(page, '居中').click();
    await onDisk(
      host,
      '# 每周计划\n<div align="center" style="text-align:center">\n**第一段**\n</div>\n## 第二段\n- 第三段\n<span style="color:#ff3b30">第四段</span>',
    );
    // The focus never left the editor.
    expect(await page.evaluate(() => document.activeElement?.classList.contains('cm-content'))).toBe(true);

    // One menu at a time; a press outside closes it.
    await tool(page, '插入').click();
    await tool(page, '高亮').click();
    expect(await page.locator('.tw-md-tb__pop').count()).toBe(1);
    await page.locator('.tw-note-statusbar').click();
    expect(await page.locator('.tw-md-tb__pop').count()).toBe(0);
    expect(app.problems).toEqual([]);
  });

  it('moves what does not fit a narrow window into "more", colour swatches included', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n文字');
    expect(await page.locator('.tw-md-tb__more').count()).toBe(0);

    await page.setViewportSize({ width: 640, height: 800 });
    await page.locator('.tw-md-tb__more').waitFor();
    const shown = await page.locator('.tw-md-tb__tools > *:not(.tw-md-tb__menu[data-tb-menu="more"])').count();
    expect(shown).toBeGreaterThanOrEqual(1);
    expect(shown).toBeLessThan(18);
    // The first items stay in the row.
    await tool(page, '插入').waitFor();

    await toLine(page, 2, true);
    await page.locator('.tw-md-tb__more').click();
    const more = page.locator('body > .tw-md-tb__pop--more.tw-md-tb__pop--portal');
    await more.waitFor();
    const colours = more.locator('.tw-md-tb__pop-block', { hasText: '字体颜色' });
    expect(await colours.locator('.tw-md-tb__pop--colors.is-inline .tw-md-tb__swatch').count()).toBe(8);
    await expect.poll(() => more.locator('.tw-md-tb__pop-item', { hasText: '隐藏工具栏' }).count()).toBe(1);
    // No separator at either end of the pop-up.
    const edges = await more.evaluate((pop) => [pop.firstElementChild?.className, pop.lastElementChild?.className]);
    expect(edges.join(' ')).not.toContain('tw-md-tb__pop-sep');
    const button = await page.locator('.tw-md-tb__more').boundingBox();
    const pop = await more.boundingBox();
    expect(Math.round(pop!.y)).toBe(Math.round(button!.y + button!.height + 4));

    await colours.locator('.tw-md-tb__swatch[title="#007aff"]').click();
    await onDisk(host, '# 每周计划\n<span style="color:#007aff">文字</span>');
    expect(await more.count()).toBe(0);

    await page.setViewportSize({ width: 1280, height: 800 });
    await eventually(async () => (await page.locator('.tw-md-tb__more').count()) === 0, 3000, 'all items back in the row');
    expect(app.problems).toEqual([]);
  });

  it('keeps the toolbar hidden across a reload', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n');
    await tool(page, '隐藏工具栏').click();
    const reveal = page.locator('.tw-md-tb--reveal [aria-label="显示工具栏"]');
    await reveal.waitFor();
    expect(await page.evaluate(() => localStorage.getItem('tw.noteToolbarOpen'))).toBe('0');

    await page.reload();
    await row(page, NOTE).click();
    await content(page).waitFor();
    await reveal.waitFor();
    expect(await page.locator('.tw-md-tb__tools').count()).toBe(0);
    await reveal.click();
    await tool(page, '加粗').waitFor();
    expect(await page.evaluate(() => localStorage.getItem('tw.noteToolbarOpen'))).toBe('1');
  });

  it('jumps through the outline, collapses a level-1 heading and keeps its width', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    const filler = '段落文字。\n\n'.repeat(40);
    const text = `# 每周计划\n${filler}## 第二节\n${filler}### 小节\n正文\n# 另一章\n## **子节** [[链接]]\n${filler}`;
    await openNoteWith(app, host, text);

    await outlineToggle(page).click();
    const outline = page.locator('.tw-note__outline');
    await outline.waitFor();
    expect(await outline.locator('.tw-note__outline-count').innerText()).toBe('5');
    const links = outline.locator('.tw-note__outline-link');
    expect(await links.allInnerTexts()).toEqual(['每周计划', '第二节', '小节', '另一章', '子节 链接']);
    const item = (name: string) => outline.locator('.tw-note__outline-item', { has: page.locator('.tw-note__outline-link', { hasText: name }) });
    expect(await item('小节').getAttribute('style')).toContain('padding-left: 32px');

    await links.filter({ hasText: '小节' }).click();
    await eventually(async () => (await page.evaluate(CARET_EXPRESSION)) === text.indexOf('### 小节'), 2000, 'the caret at the heading');
    const heading = page.locator('.cm-line', { hasText: '小节' }).last();
    const scroller = await page.locator('.tw-note__content .cm-scroller').boundingBox();
    const line = await heading.boundingBox();
    expect(line!.y - scroller!.y).toBeGreaterThanOrEqual(0);
    expect(line!.y - scroller!.y).toBeLessThan(120);

    await item('每周计划').locator('.tw-note__outline-caret').click();
    expect(await links.allInnerTexts()).toEqual(['每周计划', '另一章', '子节 链接']);
    expect(await item('每周计划').locator('.tw-note__outline-caret').getAttribute('aria-label')).toBe('展开');
    await item('每周计划').locator('.tw-note__outline-caret').click();
    expect(await links.count()).toBe(5);

    // The open outline follows the typing.
    await content(page).click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\n## 新小节');
    await expect.poll(() => links.allInnerTexts()).toEqual(['每周计划', '第二节', '小节', '另一章', '子节 链接', '新小节']);

    // Resize by dragging the separator; the width survives a reload.
    const resizer = outline.locator('.tw-note__outline-resizer');
    const box = await resizer.boundingBox();
    await page.mouse.move(box!.x + box!.width / 2, box!.y + 200);
    await page.mouse.down();
    await page.mouse.move(box!.x + box!.width / 2 + 40, box!.y + 200, { steps: 4 });
    await page.mouse.move(box!.x + box!.width / 2 + 60, box!.y + 200, { steps: 2 });
    await page.mouse.up();
    expect(await page.evaluate(() => localStorage.getItem('tw.noteOutlineWidth'))).toBe('240');
    await page.reload();
    await row(page, NOTE).click();
    await content(page).waitFor();
    await outlineToggle(page).click();
    expect(Math.round((await outline.boundingBox())!.width)).toBe(240);

    // Its own menu only closes it.
    await outline.locator('.tw-note__outline-head').click({ button: 'right' });
    expect(await page.locator('.tw-context-menu__item').allInnerTexts()).toEqual(['关闭标题大纲']);
    await menuItem(page, '关闭标题大纲').click();
    await expect.poll(() => outline.count()).toBe(0);
    expect(app.problems).toEqual([]);
  });

  it('reads a stored outline width of 500 as 320', async () => {
    const host = await start();
    const app = await openPage(host);
    await openNoteWith(app, host, '# 每周计划\n');
    await app.page.evaluate(() => localStorage.setItem('tw.noteOutlineWidth', '500'));
    await app.page.reload();
    await row(app.page, NOTE).click();
    await content(app.page).waitFor();
    await outlineToggle(app.page).click();
    expect(Math.round((await app.page.locator('.tw-note__outline').boundingBox())!.width)).toBe(320);
  });

  it('inserts a table from the editor context menu and reports the save', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n');
    await page.keyboard.press('Control+End');
    const sync = page.locator('.tw-note-statusbar__sync');
    await page.keyboard.type('x');
    await eventually(async () => ['有未保存更改', '保存中'].includes((await sync.innerText()).trim()), 2000, 'the unsaved state');
    await onDisk(host, '# 每周计划\nx');
    await page.keyboard.press('Backspace');
    await onDisk(host, '# 每周计划\n');
    await page.locator('.tw-note__content .cm-line').last().click({ button: 'right' });
    expect(await menuItem(page, '复制').isDisabled()).toBe(true);
    expect(await menuItem(page, '剪切').isDisabled()).toBe(true);
    await menuItem(page, '插入').hover();
    await menuItem(page, '表格').click();
    await onDisk(host, '# 每周计划\n| 列1 | 列2 |\n| --- | --- |\n|  |  |');
    await eventually(async () => (await sync.innerText()).trim() === '本地已保存', 3000, 'the saved state');
    expect(await sync.locator('.tw-note-statusbar__dot').getAttribute('class')).toContain('is-saved');
    // Typing goes on in the table's first body cell, however often the table is redrawn meanwhile.
    await page.keyboard.type('单元格');
    await onDisk(host, '# 每周计划\n| 列1 | 列2 |\n| --- | --- |\n| 单元格 |  |');
    expect(app.problems).toEqual([]);
  });

  it('opens the insert-image dialog from the toolbar and the context menu, storing the picture for the note', async () => {
    const host = await start();
    const app = await openPage(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n');
    await page.keyboard.press('Control+End');
    await tool(page, '插入').click();
    await popItem(page, '图片…').click();
    const dialog = page.locator('.tw-media-dialog');
    await dialog.waitFor();
    await dialog.locator('input[type=file]').setInputFiles({ name: 'dot.png', mimeType: 'image/png', buffer: Buffer.from(PNG_1X1, 'base64') });
    await dialog.waitFor({ state: 'detached' });
    await onDisk(host, '# 每周计划\n![dot](assets/image.png)');
    expect(await readdir(path.join(path.dirname(noteFile(host, NOTE)), 'assets'))).toEqual(['image.png']);

    await page.locator('.tw-note__content .cm-line').last().click({ button: 'right' });
    await menuItem(page, '插入').hover();
    await menuItem(page, '图片…').click();
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(app.problems).toEqual([]);
  });

  it.each(SCREEN_LOOKS)('takes screenshots in %s %s at %d px', async (language, scheme, width) => {
    const host = await start();
    const app = await openPage(host, { colorScheme: scheme, width, language });
    const page = app.page;
    const name = (what: string) => path.join(screenshotDir, `note-${language}-${scheme}-${width}-${what}.png`);
    await row(page, '开始使用/编辑与排版示例').click();
    await content(page).waitFor();
    await outlineToggle(page).click();
    await page.locator('.tw-note__outline-list').waitFor();
    await page.waitForTimeout(500);
    await page.screenshot({ path: name('page') });
    await page.locator(`.tw-md-tb__tools [aria-label="${language === 'en' ? 'Highlight' : '高亮'}"]`).click();
    await page.screenshot({ path: name('highlight') });
    await page.keyboard.press('Escape');
    if ((await page.locator('.tw-md-tb__more').count()) > 0) {
      await page.locator('.tw-md-tb__more').click();
      await page.screenshot({ path: name('more') });
    }
    await page.keyboard.press('Escape');
    await pageMenuButton(page).or(page.locator(`.tw-md-tb__trail .tw-title-toggle[aria-label="More"]`)).click();
    await page.screenshot({ path: name('menu') });
    expect(app.problems).toEqual([]);
  });
});

function start(): Promise<ServeHost> {
  return harness.start();
}
