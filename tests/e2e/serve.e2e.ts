import { readdir } from 'node:fs/promises';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { request } from './http-request';
import { repoRoot, type ServeHost, startServeHost } from './serve-host';

let host: ServeHost;
let browser: Browser;

beforeAll(async () => {
  host = await startServeHost();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

async function libraryListing(): Promise<string[]> {
  try {
    return (await readdir(host.dataDir, { recursive: true })).sort();
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') {
      return [];
    }
    throw error;
  }
}

describe('the page in Chromium', () => {
  it('shows the library of the temporary home', async () => {
    const page = await browser.newPage();
    const pageErrors: string[] = [];
    page.on('pageerror', (error) => pageErrors.push(error.message));

    const response = await page.goto(host.url);
    expect(response?.status()).toBe(200);
    expect(await page.title()).toBe('TarnwickEditor');
    await page.locator('.tw-sidebar [data-tree-path="开始使用/从这里开始"]').waitFor();
    expect(await page.locator('.tw-banner').count()).toBe(0);
    await page.screenshot({ path: path.join(repoRoot, 'build', 'e2e-serve.png') });
    expect(pageErrors).toEqual([]);
    await page.close();
  });

  it('gets an unknown command back as an error string, authorised by the cookie alone', async () => {
    const page = await browser.newPage();
    await page.goto(host.url);
    await page.locator('.tw-shell').waitFor();

    const replies = await page.evaluate(async () => {
      const call = async (command: string) => {
        const response = await fetch('/invoke/' + command, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Twe-Window': 'main' },
          body: '{}',
        });
        return { status: response.status, body: (await response.json()) as Record<string, unknown> };
      };
      return { unknown: await call('no_such_command'), known: await call('library_root_path') };
    });

    expect(replies.unknown.status).toBe(200);
    expect(Object.keys(replies.unknown.body)).toEqual(['error']);
    expect(typeof replies.unknown.body.error).toBe('string');
    expect(replies.unknown.body.error).not.toBe('');
    expect(replies.known).toEqual({
      status: 200,
      body: { ok: path.join(host.dataDir, 'Notebooks') },
    });
    await page.close();
  });

  it('refuses a page opened without the token', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const response = await page.goto(host.origin + '/');
    expect(response?.status()).toBe(403);
    await context.close();
  });
});

describe('request guard', () => {
  const intrusion = JSON.stringify({ preferredName: 'Intruder', parentPath: null });

  function invokeHeaders(extra: Record<string, string>): Record<string, string> {
    return { 'Content-Type': 'application/json', 'X-Twe-Window': 'main', ...extra };
  }

  async function tokenCookieName(): Promise<string> {
    const reply = await request(host.origin, '/?token=' + host.token);
    expect(reply.status).toBe(200);
    const cookie = reply.headers['set-cookie']?.find((line) => line.split(';')[0]?.endsWith('=' + host.token));
    expect(cookie, 'a cookie carrying the token').toBeDefined();
    return cookie?.split('=')[0] ?? '';
  }

  it('answers 403 and changes nothing without the right token, host and origin', async () => {
    const before = await libraryListing();
    const cookie = await tokenCookieName();
    // Same length as the real token, one character off.
    const wrongToken = host.token.slice(0, -1) + (host.token.endsWith('A') ? 'B' : 'A');
    const otherPortOrigin = `http://127.0.0.1:${host.port === 65535 ? host.port - 1 : host.port + 1}`;

    const refused: [string, Record<string, string>][] = [
      ['no token', {}],
      ['a wrong token header', { 'X-Twe-Token': wrongToken }],
      ['an empty token header', { 'X-Twe-Token': '' }],
      ['a wrong token cookie', { Cookie: `${cookie}=${wrongToken}` }],
      ['a foreign Host', { 'X-Twe-Token': host.token, Host: 'attacker.invalid' }],
      ['a foreign Host with the right port', { 'X-Twe-Token': host.token, Host: `attacker.invalid:${host.port}` }],
      ['a foreign Origin', { 'X-Twe-Token': host.token, Origin: 'http://attacker.invalid' }],
      ['an Origin on another port', { 'X-Twe-Token': host.token, Origin: otherPortOrigin }],
      ['a foreign Origin with the cookie', { Cookie: `${cookie}=${host.token}`, Origin: 'http://attacker.invalid' }],
    ];
    for (const [why, headers] of refused) {
      const reply = await request(host.origin, '/invoke/create_notebook', {
        method: 'POST',
        headers: invokeHeaders(headers),
        body: intrusion,
      });
      expect(reply.status, why).toBe(403);
    }

    const refusedGets: [string, string][] = [
      ['the page without a token', '/'],
      ['the page with a wrong token', '/?token=' + wrongToken],
      ['the event stream without a token', '/events?window=main'],
      ['an asset without a token', '/asset?path=' + encodeURIComponent(path.join(host.dataDir, 'app-prefs.json'))],
    ];
    for (const [why, target] of refusedGets) {
      const reply = await request(host.origin, target, { headersOnly: true });
      expect(reply.status, why).toBe(403);
    }

    expect(await libraryListing()).toEqual(before);
  });

  it('lets the same request through with the token in a header or the cookie', async () => {
    const cookie = await tokenCookieName();
    const allowed: [string, Record<string, string>][] = [
      ['the token header', { 'X-Twe-Token': host.token }],
      ['the cookie', { Cookie: `${cookie}=${host.token}` }],
      ['the host\'s own Origin', { 'X-Twe-Token': host.token, Origin: host.origin }],
    ];
    for (const [why, headers] of allowed) {
      const reply = await request(host.origin, '/invoke/library_root_path', {
        method: 'POST',
        headers: invokeHeaders(headers),
        body: '{}',
      });
      expect({ status: reply.status, body: JSON.parse(reply.body) as unknown }, why).toEqual({
        status: 200,
        body: { ok: path.join(host.dataDir, 'Notebooks') },
      });
    }
  });
});
