import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { EDITOR_TEXT_EXPRESSION } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const repoRoot = path.resolve(import.meta.dirname, '../..');
const binary = path.join(repoRoot, 'build', 'tarnwick-editor-automation');
const NOTE = '工作与计划/每周计划';

async function click(session: Session, css: string): Promise<void> {
  const id = await waitFor(() => findElement(session, css), css);
  await session.request('POST', `/element/${id}/click`, {});
}

const EDITOR = '.tw-note__content .cm-content';
const editorValue = `return ${EDITOR_TEXT_EXPRESSION};`;

describe('content windows of the desktop app', () => {
  let home: string;
  let session: Session | undefined;

  beforeAll(async () => {
    home = await mkdtemp(path.join(os.tmpdir(), 'twe-desktop-windows-'));
  });

  afterAll(async () => {
    await session?.close();
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it('opens a note tab in a second GTK window of 1100 × 720 that shows the note under its own label', async () => {
    const env: NodeJS.ProcessEnv = { ...process.env, HOME: home };
    delete env.XDG_DATA_HOME;
    session = await startSession(binary, env);
    const main = (await session.request('GET', '/window')) as string;

    await click(session, `.tw-sidebar [data-tree-path="${NOTE}"]`);
    await waitFor(async () => (await session!.execute(editorValue)) as string, 'the note in the main window');
    // The tab's context menu, opened as a right click would.
    await session.execute(
      `const tab = document.querySelector('.tw-detail-top .tw-tab[title="每周计划"]');
       const box = tab.getBoundingClientRect();
       tab.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2, clientX: box.x + 10, clientY: box.y + 10 }));`,
    );
    const item = await waitFor(
      async () =>
        (await session!.execute(
          `const item = [...document.querySelectorAll('.tw-context-menu__item')].find((e) => e.textContent.includes('在新窗口打开'));
           if (item) item.setAttribute('data-test-item', 'new-window');
           return Boolean(item);`,
        )) as boolean,
      'the tab menu',
    );
    expect(item).toBe(true);
    await click(session, '[data-test-item="new-window"]');

    const handles = await waitFor(async () => {
      const all = (await session!.request('GET', '/window/handles')) as string[];
      return all.length === 2 ? all : null;
    }, 'a second window');
    const second = handles.find((handle) => handle !== main)!;
    await session.request('POST', '/window', { handle: second });

    const text = await waitFor(async () => (await session!.execute(editorValue)) as string, 'the note in the new window');
    expect(text.startsWith('# 每周计划')).toBe(true);
    const shell = (await session.execute('return [window.__TWE_SHELL__.label, location.href, document.title]')) as string[];
    expect(shell[0]).toMatch(/^content-[0-9a-z]+-[0-9a-z]{4}$/);
    expect(shell[1]).toBe('twe://app/index.html?bootstrap=' + encodeURIComponent('note:' + NOTE));
    const rect = (await session.request('GET', '/window/rect')) as { width: number; height: number };
    expect([rect.width, rect.height]).toEqual([1100, 720]);
    const screens = path.join(repoRoot, 'build', 'screens');
    await mkdir(screens, { recursive: true });
    await writeFile(path.join(screens, 'tabs-desktop-window.png'), Buffer.from((await session.request('GET', '/screenshot')) as string, 'base64'));

    // Asked to shrink past its minimum, the window stops at 720 × 480.
    await session.request('POST', '/window/rect', { width: 500, height: 300 });
    const shrunk = await waitFor(async () => {
      const now = (await session!.request('GET', '/window/rect')) as { width: number; height: number };
      return now.width < 1100 ? now : null;
    }, 'the window to shrink');
    expect([shrunk.width, shrunk.height]).toEqual([720, 480]);

    const editor = await findElement(session, EDITOR);
    await session.request('POST', `/element/${editor}/value`, { text: '\n新窗口输入' });
    const file = path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
    await waitFor(async () => (await readFile(file, 'utf8')).includes('新窗口输入'), 'the new window text on disk', 5000);
    // The main window is still there, on its own label.
    await session.request('POST', '/window', { handle: main });
    expect(await session.execute('return window.__TWE_SHELL__.label')).toBe('main');
  });
});
