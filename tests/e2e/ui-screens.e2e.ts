import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { type ServeHost, startServeHost } from './serve-host';
import { NOTE_EDITOR } from './editor-text';
import { openApp, row, screenshotDir } from './ui-page';

let browser: Browser;
let host: ServeHost;

beforeAll(async () => {
  browser = await launchChromium();
  host = await startServeHost();
  await mkdir(screenshotDir, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

// Pictures for a person to look at; the test only asserts that the page stays quiet.
describe('screenshots of the shell', () => {
  it.each([
    ['light', 1280],
    ['dark', 1280],
    ['light', 760],
    ['dark', 760],
  ] as const)('%s at %d px', async (scheme, width) => {
    const app = await openApp(browser, host, { colorScheme: scheme, width });
    const name = (what: string) => path.join(screenshotDir, `shell-${scheme}-${width}-${what}.png`);
    await row(app.page, '学习与记录/每日复盘').waitFor();
    await app.page.screenshot({ path: name('home') });

    await row(app.page, '开始使用/从这里开始').click();
    await app.page.locator(NOTE_EDITOR).waitFor();
    await row(app.page, '工作与计划').click({ button: 'right' });
    await app.page.getByRole('menuitem', { name: '导入' }).hover();
    await app.page.screenshot({ path: name('note-menu') });
    await app.page.keyboard.press('Escape');
    await app.page.keyboard.press('Escape');

    await row(app.page, '工作与计划/每周计划').dblclick();
    await app.page.locator('.tw-dialog__input').waitFor();
    await app.page.screenshot({ path: name('rename') });
    await app.page.keyboard.press('Escape');
    await app.context.close();
    expect(app.problems).toEqual([]);
  });
});
