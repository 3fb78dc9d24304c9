import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, noteFile, row, screenshotDir } from './ui-page';

const harness = browserTestHosts();

async function start(options: { colorScheme?: 'light' | 'dark'; width?: number } = {}): Promise<{ host: ServeHost; app: AppPage }> {
  const host = await harness.start();
  return { host, app: await harness.open(host, options) };
}

const START = '开始使用/从这里开始';
const EDITING = '开始使用/编辑与排版示例';
const WEEKLY = '工作与计划/每周计划';
const PROJECT = '工作与计划/项目示例';
const READING = '学习与记录/阅读笔记';

function title(notePath: string): string {
  return notePath.slice(notePath.lastIndexOf('/') + 1);
}

function tab(scope: Page | Locator, name: string): Locator {
  return scope.locator(`.tw-tab[title="${name}"]`);
}

/** The titles of the tabs in a tab bar, in order. */
async function tabTitles(scope: Page | Locator): Promise<string[]> {
  return scope.locator('.tw-tab').evaluateAll((tabs) => tabs.map((element) => element.getAttribute('title') ?? ''));
}

async function openNotes(page: Page, notes: string[]): Promise<void> {
  for (const note of notes) {
    await row(page, note).click();
    await tab(page, title(note)).waitFor();
  }
  await eventually(async () => (await editorText(page))?.startsWith('# '), 5000, 'the note text');
}

async function tabMenu(page: Page, name: string, item: string): Promise<void> {
  await tab(page, name).first().click({ button: 'right' });
  await page.getByRole('menuitem', { name: item, exact: true }).click();
}

/** Presses on a tab, moves the pointer `dx` px to the right in small steps, and, unless told otherwise, releases. */
async function pressAndMove(page: Page, target: Locator, dx: number, release = true): Promise<void> {
  const box = await target.boundingBox();
  if (!box) {
    throw new Error('the tab is not on screen');
  }
  const y = box.y + box.height / 2;
  const x = box.x + box.width / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx, y, { steps: Math.max(1, Math.abs(dx)) });
  if (release) {
    await page.mouse.up();
  }
}

/** The note editor's content inside `scope`. */
function editorIn(scope: Page | Locator): Locator {
  return scope.locator(NOTE_EDITOR).first();
}

/** The whole text of the note editor inside `scope` (what goes to disk), or null before it shows. */
async function editorText(scope: Page | Locator): Promise<string | null> {
  const editor = editorIn(scope);
  if ((await editor.count()) === 0) {
    return null;
  }
  return editor.evaluate((element) => {
    type Tiled = { cmTile?: { root?: { view?: { state: { doc: { toString(): string } } } } } };
    return (element as Element & Tiled).cmTile?.root?.view?.state.doc.toString() ?? null;
  });
}

async function typeAtEnd(scope: Page | Locator, text: string): Promise<void> {
  const editor = editorIn(scope);
  await editor.click();
  await editor.press('Control+End');
  await editor.pressSequentially(text);
}

describe('tabs in the browser host', () => {
  it('activates on a 3 px press, reorders from 4 px, pins, and closes the other tabs', async () => {
    const { app } = await start();
    const { page } = app;
    await openNotes(page, [START, WEEKLY, READING]);
    const bar = page.locator('.tw-detail-top .tw-tabbar');
    expect(await tabTitles(bar)).toEqual(['笔记', '从这里开始', '每周计划', '阅读笔记']);

    await pressAndMove(page, tab(page, '每周计划'), 3);
    await expect.poll(() => tab(page, '每周计划').getAttribute('class')).toContain('is-active');
    expect(await tabTitles(bar)).toEqual(['笔记', '从这里开始', '每周计划', '阅读笔记']);

    await pressAndMove(page, tab(page, '从这里开始'), 4, false);
    expect(await tab(page, '从这里开始').getAttribute('class')).toContain('is-dragging');
    const past = await tab(page, '阅读笔记').boundingBox();
    await page.mouse.move(past!.x + past!.width * 0.6, past!.y + past!.height / 2, { steps: 12 });
    await page.mouse.up();
    expect(await tabTitles(bar)).toEqual(['笔记', '每周计划', '阅读笔记', '从这里开始']);
    expect(await tab(page, '从这里开始').getAttribute('class')).not.toContain('is-dragging');
    // Released after a drag: the dragged tab was not activated.
    expect(await tab(page, '每周计划').getAttribute('class')).toContain('is-active');

    await tabMenu(page, '阅读笔记', '固定');
    await expect.poll(() => tabTitles(bar)).toEqual(['阅读笔记', '笔记', '每周计划', '从这里开始']);
    expect(await tab(page, '阅读笔记').getAttribute('class')).toContain('is-pinned');
    expect(await tab(page, '阅读笔记').locator('.tw-tab__close').count()).toBe(0);

    await tab(page, '笔记').click({ button: 'middle' });
    await expect.poll(() => tabTitles(bar)).toEqual(['阅读笔记', '每周计划', '从这里开始']);

    await tabMenu(page, '从这里开始', '关闭其他标签');
    await expect.poll(() => tabTitles(bar)).toEqual(['阅读笔记', '从这里开始']);
    await eventually(async () => (await editorText(page))?.startsWith('# 从这里开始'), 5000, 'the kept note');

    await tab(page, '从这里开始').click({ button: 'right' });
    const menu = page.locator('.tw-context-menu');
    expect(await menu.getByRole('menuitem', { name: '关闭其他标签' }).isDisabled()).toBe(true);
    expect(await menu.getByRole('menuitem', { name: '全部关闭' }).isDisabled()).toBe(false);
    await menu.getByRole('menuitem', { name: '全部关闭' }).click();
    await expect.poll(() => tabTitles(bar)).toEqual(['阅读笔记']);
    expect(app.problems).toEqual([]);
  });

  it.each([
    ['左右分屏', 'is-horizontal', 'width'],
    ['上下分屏', 'is-vertical', 'height'],
  ] as const)('"%s" shows two panes whose typing reaches the disk, with a divider that resizes them', async (item, orientation, extent) => {
    const { host, app } = await start();
    const { page } = app;
    await openNotes(page, [START, WEEKLY]);
    await tab(page, '从这里开始').click();

    await tabMenu(page, '每周计划', item);
    const split = page.locator(`.tw-split.${orientation}`);
    await split.waitFor();
    const primary = split.locator('.tw-split__pane[data-pane="primary"]');
    const secondary = split.locator('.tw-split__pane[data-pane="secondary"]');
    expect(await tabTitles(secondary)).toEqual(['每周计划']);
    expect(await tabTitles(primary)).toEqual(['笔记', '从这里开始']);
    expect(await primary.locator('.tw-tab.is-active').getAttribute('title')).toBe('从这里开始');
    expect(await secondary.getAttribute('class')).toContain('is-focused');
    expect(await page.locator('.tw-detail-top .tw-tabbar').count()).toBe(0);

    await typeAtEnd(secondary, '\n右侧输入');
    await typeAtEnd(primary, '\n左侧输入');
    expect(await primary.getAttribute('class')).toContain('is-focused');
    await eventually(async () => (await fileText(noteFile(host, WEEKLY)))?.endsWith('\n右侧输入'), 5000, 'the secondary pane text on disk');
    await eventually(async () => (await fileText(noteFile(host, START)))?.endsWith('\n左侧输入'), 5000, 'the primary pane text on disk');

    const whole = (await split.boundingBox())![extent];
    const divider = split.locator('.tw-split__divider');
    const box = (await divider.boundingBox())!;
    const travel = Math.round(whole * 0.15);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    const [dx, dy] = extent === 'width' ? [travel, 0] : [0, travel];
    await page.mouse.move(box.x + box.width / 2 + dx, box.y + box.height / 2 + dy, { steps: 8 });
    await page.mouse.up();
    const share = (await primary.boundingBox())![extent] / whole;
    expect(share).toBeCloseTo(0.65, 1);

    // Dragging far past the end stops at 0.8.
    await page.mouse.move(box.x + box.width / 2 + dx, box.y + box.height / 2 + dy);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + dx * 5, box.y + box.height / 2 + dy * 5, { steps: 8 });
    await page.mouse.up();
    expect((await primary.boundingBox())![extent] / whole).toBeCloseTo(0.8, 2);

    await page.screenshot({ path: path.join(screenshotDir, `tabs-split-${orientation.slice(3)}.png`) });

    // Closing the only tab of the secondary pane ends the split.
    await secondary.locator('.tw-tab .tw-tab__close').click();
    await page.locator('.tw-split').waitFor({ state: 'detached' });
    expect(await tabTitles(page.locator('.tw-detail-top .tw-tabbar'))).toEqual(['笔记', '从这里开始']);
    await eventually(async () => /^# 从这里开始[\s\S]*\n左侧输入$/.test((await editorText(page.locator('.tw-main__body'))) ?? ''), 5000, 'the primary note in the unsplit body');
    expect(app.problems).toEqual([]);
  });

  it('"在新窗口打开" opens the note in a new page with its own label and drafts key', async () => {
    const { host, app } = await start();
    const { page, context } = app;
    // Records every local-storage key a page writes or removes, in every page of the context.
    await context.addInitScript(() => {
      const written: string[] = [];
      (window as unknown as { __keysWritten: string[] }).__keysWritten = written;
      const { setItem, removeItem } = Storage.prototype;
      Storage.prototype.setItem = function (key: string, value: string) {
        written.push(key);
        return setItem.call(this, key, value);
      };
      Storage.prototype.removeItem = function (key: string) {
        written.push(key);
        return removeItem.call(this, key);
      };
    });
    await page.reload();
    await openNotes(page, [WEEKLY]);

    const opened = context.waitForEvent('page');
    await tabMenu(page, '每周计划', '在新窗口打开');
    const second = await opened;
    await second.waitForLoadState();
    const address = new URL(second.url());
    expect(address.pathname + address.search).toMatch(/^\/\?window=content-[0-9a-z]+-[0-9a-z]{4}&bootstrap=note%3A/);
    const label = address.searchParams.get('window')!;
    expect(address.searchParams.get('bootstrap')).toBe('note:' + WEEKLY);

    await eventually(async () => (await editorText(second))?.startsWith('# 每周计划'), 5000, 'the note in the new window');
    expect(await tabTitles(second.locator('.tw-detail-top .tw-tabbar'))).toEqual(['笔记', '每周计划']);
    expect(await second.locator('.tw-tab.is-active').getAttribute('title')).toBe('每周计划');

    await typeAtEnd(second, '\n新窗口输入');
    await eventually(async () => (await fileText(noteFile(host, WEEKLY)))?.endsWith('\n新窗口输入'), 5000, 'the new window text on disk');
    const draftKeys = async (target: Page) =>
      new Set(
        (await target.evaluate(() => (window as unknown as { __keysWritten: string[] }).__keysWritten)).filter((key) =>
          key.startsWith('tarnwick-editor.drafts.'),
        ),
      );
    // The window's key is written within the mirrors' interval, or removed once the save is done.
    await eventually(async () => (await draftKeys(second)).size > 0, 3000, 'the new window writing its drafts key');
    expect(await draftKeys(second)).toEqual(new Set(['tarnwick-editor.drafts.' + label]));
    expect(await draftKeys(page)).not.toContain('tarnwick-editor.drafts.' + label);

    // A rename in the first window reaches the second through the core's path-change event.
    await row(page, WEEKLY).dblclick();
    await page.locator('.tw-dialog__input').fill('周计划');
    await page.locator('.tw-dialog__actions button', { hasText: '保存' }).click();
    const renamed = '工作与计划/周计划';
    await eventually(async () => (await tabTitles(second.locator('.tw-detail-top .tw-tabbar'))).includes('周计划'), 5000, 'the renamed tab in the second window');
    await row(second, renamed).waitFor();
    await typeAtEnd(second, '\n改名后输入');
    await eventually(async () => (await fileText(noteFile(host, renamed)))?.endsWith('\n改名后输入'), 5000, 'the typing in the renamed note');
    expect(app.problems).toEqual([]);
  });
});

// Pictures for a person to look at; the test only asserts that the page stays quiet.
describe('screenshots of tabs', () => {
  it.each([
    ['light', 1280],
    ['dark', 1280],
    ['light', 760],
    ['dark', 760],
  ] as const)('%s at %d px', async (scheme, width) => {
    const { app } = await start({ colorScheme: scheme, width });
    const { page } = app;
    const name = (what: string) => path.join(screenshotDir, `tabs-${scheme}-${width}-${what}.png`);
    await openNotes(page, [START, EDITING, WEEKLY, PROJECT, '学习与记录/每日复盘']);
    await tabMenu(page, '编辑与排版示例', '固定');
    await page.screenshot({ path: name('tabs') });

    await tab(page, '每周计划').click({ button: 'right' });
    await page.locator('.tw-context-menu').waitFor();
    await page.screenshot({ path: name('menu') });
    await page.getByRole('menuitem', { name: '上下分屏' }).click();
    await page.locator('.tw-split.is-vertical').waitFor();
    await page.screenshot({ path: name('split-vertical') });

    await tabMenu(page, '每周计划', '退出分屏');
    await tabMenu(page, '每周计划', '左右分屏');
    await page.locator('.tw-split.is-horizontal').waitFor();
    await page.screenshot({ path: name('split-horizontal') });
    expect(app.problems).toEqual([]);
  });
});
