// Sync in the browser host: two libraries (two hosts, two HOMEs) meeting through a bare
// repository on a local path. The remote is set in the settings page; an edit made in the
// other library arrives in the open note through the external-change path, and a note with
// unsaved typing gets the conflict panel instead of a silent overwrite.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import { SAMPLE_NOTE, editorText } from './sample-note';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, noteFile, row, SCREEN_LOOKS, screenshotDir } from './ui-page';

const { start, open } = browserTestHosts();
const remotes: string[] = [];

afterEach(async () => {
  for (const dir of remotes.splice(0)) {
    await rm(dir, { recursive: true, force: true });
  }
});

async function bareRemote(): Promise<string> {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'twe-remote-'));
  remotes.push(dir);
  const remote = path.join(dir, 'notes.git');
  execFileSync('git', ['init', '--bare', '--quiet', remote]);
  return remote;
}

function footerEntry(page: Page, label: string) {
  return page.locator('.tw-sidebar__footer .tw-sidebar-row', { hasText: label });
}

async function syncOk(host: ServeHost): Promise<void> {
  const answer = await host.invoke('sync_now', {});
  expect(answer.error).toBeUndefined();
}

async function setRemoteInSettings(app: AppPage, remote: string): Promise<void> {
  await footerEntry(app.page, '设置').click();
  const section = app.page.locator('.twe-sync');
  await section.getByLabel('远程仓库地址').fill(remote);
  await section.getByRole('button', { name: '保存同步设置' }).click();
  await section.getByText('同步设置已保存').waitFor();
  await section.getByRole('button', { name: '立即同步' }).click();
  await section.locator('.twe-sync__status', { hasText: '上次同步：' }).waitFor({ timeout: 10_000 });
}

describe('sync in the browser host', () => {
  it('brings the other library’s edit into the open note, and never overwrites unsaved typing', async () => {
    const remote = await bareRemote();
    const a = await start();
    const b = await start();
    const app = await open(a);

    // A refused address says why and keeps the settings.
    await footerEntry(app.page, '设置').click();
    const section = app.page.locator('.twe-sync');
    await section.getByLabel('远程仓库地址').fill('-oProxyCommand=touch /tmp/x');
    await section.getByRole('button', { name: '保存同步设置' }).click();
    await section.getByRole('alert').filter({ hasText: '同步远程地址无效' }).waitFor();

    await setRemoteInSettings(app, remote);
    expect((await b.invoke('sync_configure', { remote, autoMinutes: 0 })).error).toBeUndefined();
    await syncOk(b);
    await app.page.locator('.tw-sidebar__sync', { hasText: '上次同步：' }).waitFor();

    // The note is open in A; B edits it and syncs; A's sync brings the edit into the editor.
    await row(app.page, SAMPLE_NOTE).click();
    const original = (await fileText(noteFile(a, SAMPLE_NOTE)))!;
    await eventually(async () => (await editorText(app.page)) === original, 5000, 'the note in the editor');
    const fromB = original + '\nB 机器上写的一行\n';
    expect((await b.invoke('write_note', { path: SAMPLE_NOTE, content: fromB, expectedContent: original })).error).toBeUndefined();
    await syncOk(b);
    await syncOk(a);
    await eventually(async () => (await editorText(app.page)) === fromB, 5000, 'the other library’s edit in the editor');
    expect(await app.page.locator('.twe-save-problems').count()).toBe(0);

    // Typing in A that is not saved yet when B's next edit arrives: the conflict panel, and
    // both texts stay (B's on disk, A's in the editor).
    const againFromB = fromB.replace('B 机器上写的一行', 'B 又改了这一行');
    expect((await b.invoke('write_note', { path: SAMPLE_NOTE, content: againFromB, expectedContent: fromB })).error).toBeUndefined();
    await syncOk(b);
    const editor = app.page.locator(NOTE_EDITOR).first();
    await editor.focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('A 正在输入');
    await syncOk(a);
    const panel = app.page.locator('.twe-save-problems');
    await eventually(async () => (await panel.textContent())?.includes('CONFLICT:'), 5000, 'the conflict in the panel');
    expect(await editorText(app.page)).toContain('A 正在输入');
    expect(await fileText(noteFile(a, SAMPLE_NOTE))).toBe(againFromB);
    expect(app.problems).toEqual([]);
  });

  it.each(SCREEN_LOOKS.filter(([, , width]) => width === 1280))(
    'shows the sync section (%s, %s)',
    async (language, scheme) => {
      const remote = await bareRemote();
      const host = await start();
      expect((await host.invoke('sync_configure', { remote, autoMinutes: 15 })).error).toBeUndefined();
      await syncOk(host);
      const app = await open(host, { language, colorScheme: scheme });
      await footerEntry(app.page, language === 'en' ? 'Settings' : '设置').click();
      const section = app.page.locator('.twe-sync');
      await section.locator('.twe-sync__status', { hasText: language === 'en' ? 'Last synced' : '上次同步' }).waitFor();
      await section.scrollIntoViewIfNeeded();
      await app.page.screenshot({ path: path.join(screenshotDir, `sync-${language}-${scheme}.png`) });
      expect(await readFile(path.join(remote, 'HEAD'), 'utf8')).toContain('refs/heads/');
    },
  );
});
