import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { launchChromium } from './chromium';
import { request } from './http-request';
import { repoRoot, type ServeHost, type StartOptions, startServeHost } from './serve-host';

export const screenshotDir = path.join(repoRoot, 'build', 'screens');

export interface AppPage {
  page: Page;
  context: BrowserContext;
  /** Console errors and uncaught exceptions seen so far: a quiet page has none. */
  problems: string[];
}

export type InterfaceLanguage = 'zh-CN' | 'en';

/** The looks screenshots are taken in: each language and scheme wide, and both narrow. */
export const SCREEN_LOOKS = [
  ['zh-CN', 'light', 1280],
  ['zh-CN', 'dark', 1280],
  ['en', 'light', 1280],
  ['en', 'dark', 1280],
  ['zh-CN', 'light', 760],
  ['en', 'dark', 760],
] as const;

/**
 * Opens the interface of a host in a fresh browser context (its own local storage); with
 * `language`, the interface starts in that language.
 */
export async function openApp(
  browser: Browser,
  host: ServeHost,
  options: { context?: BrowserContext; colorScheme?: 'light' | 'dark'; width?: number; language?: InterfaceLanguage } = {},
): Promise<AppPage> {
  const context =
    options.context ??
    (await browser.newContext({
      viewport: { width: options.width ?? 1280, height: 800 },
      colorScheme: options.colorScheme ?? 'light',
      locale: options.language ?? 'zh-CN',
    }));
  if (options.language) {
    await context.addInitScript((language) => window.localStorage.setItem('tarnwick-editor.language', language), options.language);
  }
  const page = await context.newPage();
  const problems: string[] = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(`${message.text()} (${message.location().url})`);
    }
  });
  await page.goto(host.url);
  await page.locator('.tw-shell').waitFor();
  return { page, context, problems };
}

/** The sidebar row of a notebook or note path. */
export function row(page: Page, treePath: string): Locator {
  return page.locator(`.tw-sidebar [data-tree-path="${treePath.replaceAll('"', '\\"')}"]`);
}

export function notebooksDir(host: ServeHost): string {
  return path.join(host.dataDir, 'Notebooks');
}

/** The Markdown file of a note path. */
export function noteFile(host: ServeHost, notePath: string): string {
  return path.join(notebooksDir(host), notePath, notePath.slice(notePath.lastIndexOf('/') + 1) + '.md');
}

export async function readOrder(host: ServeHost, notebookPath: string): Promise<{ notebooks: string[]; notes: string[] }> {
  return JSON.parse(await readFile(path.join(notebooksDir(host), notebookPath, '.order.json'), 'utf8'));
}

/** Polls until `probe` gives a truthy value, or fails after `timeoutMs`. */
/** The probe's first truthy value, polled until `timeoutMs` has passed. */
export async function eventually<T>(probe: () => Promise<T | null | undefined | false>, timeoutMs: number, what: string): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value) {
        return value;
      }
      last = value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last: ${String(last)})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function fileText(file: string): Promise<string | null> {
  try {
    return await readFile(file, 'utf8');
  } catch {
    return null;
  }
}

/** Calls a command of the host directly, as another program would. */
export async function invoke(host: ServeHost, command: string, args: Record<string, unknown>): Promise<{ ok?: unknown; error?: string }> {
  const reply = await request(host.origin, '/invoke/' + command, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Twe-Window': 'content-e2e-tool', 'X-Twe-Token': host.token },
    body: JSON.stringify(args),
  });
  return JSON.parse(reply.body);
}

/** Drags with the pointer from the centre of one element to a point of another (fraction of its height). */
export async function dragTo(page: Page, from: Locator, to: Locator, yFraction: number): Promise<void> {
  const start = await from.boundingBox();
  const end = await to.boundingBox();
  if (!start || !end) {
    throw new Error('drag source or target is not on screen');
  }
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(start.x + start.width / 2, start.y + start.height / 2 + 8, { steps: 2 });
  await page.mouse.move(end.x + end.width / 2, end.y + end.height * yFraction, { steps: 6 });
  await page.mouse.up();
}

/**
 * The hosts and browser contexts one test starts, all stopped after it: call `cleanup` from
 * `afterEach`. `browser` is read when a page opens, so it may be launched in `beforeAll`.
 */
export function testHosts(browser: () => Browser) {
  const hosts: ServeHost[] = [];
  const contexts: BrowserContext[] = [];
  return {
    async start(options: StartOptions = {}): Promise<ServeHost> {
      const host = await startServeHost(options);
      hosts.push(host);
      return host;
    },
    async open(host: ServeHost, options: Parameters<typeof openApp>[2] = {}): Promise<AppPage> {
      const app = await openApp(browser(), host, options);
      contexts.push(app.context);
      return app;
    },
    async cleanup(): Promise<void> {
      for (const context of contexts.splice(0)) {
        await context.close();
      }
      for (const host of hosts.splice(0)) {
        await host.stop();
      }
    },
  };
}

/**
 * The hosts and pages of one test file, with one Chromium for all its tests: hosts and pages are
 * closed after each test, the browser after the last.
 */
export function browserTestHosts(): ReturnType<typeof testHosts> & { browser(): Browser } {
  let browser: Browser | undefined;
  const hosts = { ...testHosts(() => browser!), browser: () => browser! };
  beforeAll(async () => {
    browser = await launchChromium();
    await mkdir(screenshotDir, { recursive: true });
  });
  afterAll(async () => {
    await browser?.close();
  });
  afterEach(() => hosts.cleanup());
  return hosts;
}
