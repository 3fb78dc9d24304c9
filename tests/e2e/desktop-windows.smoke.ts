import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, type PrivateHome, editorText, privateHome, screensDir } from './desktop-app';
import { NOTE_EDITOR } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const NOTE = '工作与计划/每周计划';

async function click(session: Session, css: string): Promise<void> {
  const id = await waitFor(() => findElement(session, css), css);
  await session.request('POST', `/element/${id}/click`, {});
}

describe('content windows of the desktop app', () => {
  let scratch: PrivateHome;
  let home: string;
  let session: Session | undefined;

  beforeAll(async () => {
    scratch = await privateHome('twe-desktop-windows-');
    home = scratch.home;
  });

  afterAll(async () => {
    await session?.close();
    await scratch.remove();
  });

  it('opens a note tab in a second GTK window of 1100 × 720 that shows the note under its own label', async () => {
    session = await startSession(automationBinary, scratch.env);
    const main = (await session.request('GET', '/window')) as string;

    await click(session, `.tw-sidebar [data-tree-path="${NOTE}"]`);
    await waitFor(() => editorText(session!), 'the note in the main window');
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

    const text = await waitFor(() => editorText(session!), 'the note in the new window');
    expect(text.startsWith('# 每周计划')).toBe(true);
    const shell = (await session.execute('return [window.__TWE_SHELL__.label, location.href, document.title]')) as string[];
    expect(shell[0]).toMatch(/^content-[0-9a-z]+-[0-9a-z]{4}$/);
    expect(shell[1]).toBe('twe://app/index.html?bootstrap=' + encodeURIComponent('note:' + NOTE));
    const rect = (await session.request('GET', '/window/rect')) as { width: number; height: number };
    expect([rect.width, rect.height]).toEqual([1100, 720]);
    await mkdir(screensDir, { recursive: true });
    await writeFile(path.join(screensDir, 'tabs-desktop-window.png'), Buffer.from((await session.request('GET', '/screenshot')) as string, 'base64'));

    // Asked to shrink past its minimum, the window stops at 720 × 480.
    await session.request('POST', '/window/rect', { width: 500, height: 300 });
    const shrunk = await waitFor(async () => {
      const now = (await session!.request('GET', '/window/rect')) as { width: number; height: number };
      return now.width < 1100 ? now : null;
    }, 'the window to shrink');
    expect([shrunk.width, shrunk.height]).toEqual([720, 480]);

    const editor = await findElement(session, NOTE_EDITOR);
    await session.request('POST', `/element/${editor}/value`, { text: '\n新窗口输入' });
    const file = path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
    await waitFor(async () => (await readFile(file, 'utf8')).includes('新窗口输入'), 'the new window text on disk', 5000);
    // The main window is still there, on its own label.
    await session.request('POST', '/window', { handle: main });
    expect(await session.execute('return window.__TWE_SHELL__.label')).toBe('main');
  });
});
