import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { EDITOR_TEXT_EXPRESSION, NOTE_EDITOR } from './editor-text';
import { type ServeHost, startServeHost } from './serve-host';
import { type AppPage, eventually, fileText, noteFile, openApp, row, screenshotDir } from './ui-page';

let browser: Browser;
let host: ServeHost;
const apps: AppPage[] = [];

beforeAll(async () => {
  browser = await launchChromium();
  await mkdir(screenshotDir, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
});

afterEach(async () => {
  const problems = apps.flatMap((app) => app.problems);
  for (const app of apps.splice(0)) {
    await app.context.close().catch(() => undefined);
  }
  await host?.stop();
  expect(problems).toEqual([]);
});

async function open(options: Parameters<typeof openApp>[2] = {}): Promise<AppPage> {
  const app = await openApp(browser, host, options);
  apps.push(app);
  return app;
}

const NOTE = '开始使用/从这里开始';

function editor(page: Page) {
  return page.locator(NOTE_EDITOR);
}

async function editorText(page: Page): Promise<string> {
  return (await page.evaluate(EDITOR_TEXT_EXPRESSION)) ?? '';
}

function footerEntry(page: Page, label: string) {
  return page.locator('.tw-sidebar__footer .tw-sidebar-row', { hasText: label });
}

async function chooseLanguage(page: Page, language: 'en' | 'zh-CN'): Promise<void> {
  await page.getByLabel('语言 / Language').selectOption(language);
}

async function appPrefs(): Promise<{ language?: string; menuBarIconEnabled?: boolean }> {
  return JSON.parse(await readFile(path.join(host.dataDir, 'app-prefs.json'), 'utf8'));
}

describe('interface language', () => {
  it('switches every window to English, keeps the open note and survives a reload', async () => {
    host = await startServeHost();
    const first = await open();
    const second = await open({ context: first.context });
    const page = first.page;

    await row(page, NOTE).click();
    await eventually(async () => (await editorText(page)).startsWith('# '), 5000, 'the note text');
    await editor(page).focus();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('\n切换语言前的草稿');

    await footerEntry(page, '设置').click();
    await page.locator('.twe-settings').waitFor();
    await chooseLanguage(page, 'en');

    // The shell is rebuilt in English; the store keeps the tabs.
    await page.locator('.twe-settings h1', { hasText: 'General settings' }).waitFor();
    expect(await page.locator('html').getAttribute('lang')).toBe('en');
    await footerEntry(page, 'Trash').waitFor();
    await page.locator('.tw-detail-search input[placeholder="Search"]').waitFor();
    const noteTab = page.locator('.tw-tab', { hasText: '从这里开始' });
    await noteTab.click();
    await eventually(async () => (await editorText(page)).includes('切换语言前的草稿'), 5000, 'the unsaved text in the note');
    // The drafts were saved before the switch.
    expect(await fileText(noteFile(host, NOTE))).toContain('切换语言前的草稿');

    // The other window of the same browser follows through the storage event.
    await footerEntry(second.page, 'Settings').waitFor({ timeout: 5000 });
    expect(await second.page.locator('html').getAttribute('lang')).toBe('en');

    expect((await appPrefs()).language).toBe('en');

    await page.reload();
    await page.locator('.tw-shell').waitFor();
    await footerEntry(page, 'Settings').waitFor();
    expect(await page.locator('html').getAttribute('lang')).toBe('en');

    // And back to Chinese, which the core records as well.
    await footerEntry(page, 'Settings').click();
    await chooseLanguage(page, 'zh-CN');
    await page.locator('.twe-settings h1', { hasText: '通用设置' }).waitFor();
    await footerEntry(second.page, '设置').waitFor({ timeout: 5000 });
    expect((await appPrefs()).language).toBe('zh-CN');
  });

  it('shows a core error in the banner in English', async () => {
    host = await startServeHost();
    const app = await open();
    const page = app.page;
    await footerEntry(page, '设置').click();
    await chooseLanguage(page, 'en');
    await footerEntry(page, 'Settings').waitFor();
    // Renaming a note to its sibling's name is refused by the core, in Chinese.
    await row(page, '开始使用/编辑与排版示例').dblclick();
    await page.locator('.tw-dialog__input').fill('从这里开始');
    await page.locator('.tw-dialog__actions button', { hasText: 'Save' }).click();
    await page.locator('.tw-banner__text', { hasText: 'A note with this name already exists in this notebook.' }).waitFor();
  });

  it('keeps the window appearance and font size across a reload and applies them before the first render', async () => {
    host = await startServeHost();
    const app = await open();
    const page = app.page;
    // Notes the root's state at the moment the first rendered element enters the page.
    await page.addInitScript(() => {
      const observer = new MutationObserver(() => {
        if (document.getElementById('root')?.firstChild) {
          observer.disconnect();
          const root = document.documentElement;
          Object.assign(window, {
            firstRender: { theme: root.getAttribute('data-theme'), size: root.style.getPropertyValue('--tw-ui-font-size') },
          });
        }
      });
      observer.observe(document, { childList: true, subtree: true });
    });
    await footerEntry(page, '设置').click();
    await page.getByRole('button', { name: '深色' }).click();
    await page.getByLabel('窗口字体大小').fill('17');
    expect(await page.locator('html').getAttribute('data-theme')).toBe('dark');
    await page.locator('.twe-settings__value', { hasText: '17 pt' }).waitFor();

    await page.reload();
    await page.locator('.tw-shell').waitFor();
    expect(await page.evaluate(() => (window as unknown as { firstRender: unknown }).firstRender)).toEqual({ theme: 'dark', size: '17px' });

    await footerEntry(page, '设置').click();
    await page.getByRole('button', { name: '跟随系统' }).click();
    expect(await page.locator('html').getAttribute('data-theme')).toBeNull();
  });

  it('turns the menu-bar icon off through the core and stores the choice', async () => {
    host = await startServeHost();
    const app = await open();
    const page = app.page;
    await footerEntry(page, '设置').click();
    const toggle = page.getByRole('switch', { name: '在菜单栏显示图标' });
    expect(await toggle.getAttribute('aria-checked')).toBe('true');
    await toggle.click();
    await eventually(async () => (await toggle.getAttribute('aria-checked')) === 'false', 5000, 'the switch off');
    expect((await appPrefs()).menuBarIconEnabled).toBe(false);
    expect(await page.evaluate(() => localStorage.getItem('tarnwick-editor.menubar.enabled'))).toBe('0');
  });

  it('stores a changed workspace name and refuses a longer one', async () => {
    host = await startServeHost();
    const app = await open();
    const page = app.page;
    await footerEntry(page, '设置').click();
    const name = page.getByLabel('顶部名称');
    await name.fill('团队笔记');
    await name.press('Enter');
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem('tarnwick-editor.brand') ?? 'null'))).toEqual({
      name: '团队笔记',
      logo: '/logo.png',
    });
    await name.fill('x'.repeat(32) + 'y');
    await name.press('Enter');
    // The input stops at 32 characters, so the longer text is never offered.
    expect(await name.inputValue()).toBe('x'.repeat(32));
  });

  it('stores an uploaded 1024 × 512 logo as a 256 × 128 PNG', async () => {
    host = await startServeHost();
    const app = await open();
    const page = app.page;
    await footerEntry(page, '设置').click();
    const picture = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 1024;
      canvas.height = 512;
      const context = canvas.getContext('2d');
      if (context) {
        context.fillStyle = '#2563eb';
        context.fillRect(0, 0, 1024, 512);
      }
      return canvas.toDataURL('image/png').split(',')[1] ?? '';
    });
    await page.getByLabel('上传 Logo 图片').setInputFiles({ name: 'wide.png', mimeType: 'image/png', buffer: Buffer.from(picture, 'base64') });
    const size = await eventually(
      () =>
        page.evaluate(async () => {
          const logo = JSON.parse(localStorage.getItem('tarnwick-editor.brand') ?? 'null')?.logo;
          if (typeof logo !== 'string' || !logo.startsWith('data:image/png;base64,')) {
            return null;
          }
          const image = new Image();
          image.src = logo;
          await image.decode();
          return `${image.naturalWidth} × ${image.naturalHeight}`;
        }),
      5000,
      'the stored logo',
    );
    expect(size).toBe('256 × 128');
    await page.locator('.twe-brand-preview[src^="data:image/png"]').waitFor();
    await page.locator('.tw-sidebar__mark[src^="data:image/png"]').waitFor();

    await page.getByLabel('上传 Logo 图片').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('text') });
    await page.locator('.twe-settings .tw-error', { hasText: '无法读取 Logo，请选择有效图片（不超过 5 MB）' }).waitFor();
  });
});

describe('screenshots of the settings page', () => {
  it.each([
    ['zh-CN', 'light', 1280],
    ['zh-CN', 'dark', 1280],
    ['en', 'light', 1280],
    ['en', 'dark', 1280],
    ['en', 'light', 760],
  ] as const)('%s %s at %d px', async (language, scheme, width) => {
    host = await startServeHost();
    const app = await open({ colorScheme: scheme, width });
    const name = (what: string) => path.join(screenshotDir, `i18n-${language}-${scheme}-${width}-${what}.png`);
    const page = app.page;
    if (language === 'en') {
      await footerEntry(page, '设置').click();
      await chooseLanguage(page, 'en');
      await page.locator('.twe-settings h1', { hasText: 'General settings' }).waitFor();
    }
    const settings = language === 'en' ? 'Settings' : '设置';
    await footerEntry(page, settings).click();
    await page.locator('.twe-settings__storage').filter({ hasNotText: /正在读取|Loading/ }).waitFor();
    await page.screenshot({ path: name('settings') });
    await page.locator('.tw-main__body').evaluate((body) => body.scrollTo(0, body.scrollHeight));
    await page.screenshot({ path: name('settings-end') });
    await row(page, NOTE).click();
    await eventually(async () => (await editorText(page)).startsWith('# '), 5000, 'the note text');
    await row(page, '工作与计划').click({ button: 'right' });
    await page.screenshot({ path: name('menu') });
    await page.keyboard.press('Escape');
  });
});
