import { execFile } from 'node:child_process';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, type PrivateHome, privateHome, screensDir } from './desktop-app';
import { type Session, startSession, waitFor } from './webdriver';

const run = promisify(execFile);
const repoRoot = path.resolve(import.meta.dirname, '../..');
const NOTE = '开始使用/图片、公式与资料';
const CODE = '\n## 代码\n\n```python\ndef area(r):\n    return 3.14 * r ** 2  # 面积\n```\n';

function noteFile(home: string): string {
  return path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '图片、公式与资料.md');
}

/**
 * Starts in the page the export the transfer runner starts, from the export module the app
 * embeds, and leaves its outcome (null or the failure's message) in `window.__twePdfOutcome`.
 */
async function startExport(session: Session, destination: string): Promise<void> {
  const chunk = (await readdir(path.join(repoRoot, 'ui', 'dist', 'assets'))).find((name) => /^pdf-export-.*\.js$/.test(name));
  await session.execute(
    `window.__twePdfOutcome = undefined;
     import(new URL('./assets/' + arguments[0], location.href).href)
       .then((module) => module.exportNotePdf(arguments[1], arguments[2]))
       .then(() => { window.__twePdfOutcome = null; }, (error) => { window.__twePdfOutcome = String(error && error.message || error); });`,
    [chunk, NOTE, destination],
  );
}

async function outcome(session: Session): Promise<string | null> {
  const value = await waitFor(
    async () => {
      const current = (await session.execute('return window.__twePdfOutcome === undefined ? false : { value: window.__twePdfOutcome };')) as
        | false
        | { value: string | null };
      return current;
    },
    'the export to end',
    40_000,
  );
  return value.value;
}

describe('PDF export in the desktop app', () => {
  let scratch: PrivateHome;
  let home: string;
  let session: Session | undefined;

  beforeAll(async () => {
    scratch = await privateHome('twe-desktop-pdf-');
    home = scratch.home;
    await mkdir(screensDir, { recursive: true });
  });

  afterAll(async () => {
    await session?.close();
    await scratch.remove();
  });

  it('prints the sample note with its picture, formulas, table and code to an A4 PDF', async () => {
    session = await startSession(automationBinary, scratch.env);
    await waitFor(async () => (await stat(noteFile(home))).isFile(), 'the sample library');
    await writeFile(noteFile(home), (await readFile(noteFile(home), 'utf8')) + CODE);
    await waitFor(() => session!.execute('return document.querySelector(".tw-shell") !== null;') as Promise<boolean>, 'the interface');
    const title = await session.execute('return document.title;');
    const destination = path.join(home, 'exports', '图片、公式与资料.pdf');
    await mkdir(path.dirname(destination));

    await startExport(session, destination);
    expect(await outcome(session)).toBeNull();
    expect(await session.execute('return [document.querySelectorAll(".twe-pdf-host").length, document.body.classList.contains("twe-printing"), document.title];')).toEqual([
      0,
      false,
      title,
    ]);
    // The core links the finished file into place and leaves no temporary file.
    expect((await readdir(path.dirname(destination))).sort()).toEqual(['图片、公式与资料.pdf']);

    const info = (await run('pdfinfo', [destination])).stdout;
    expect(info).toMatch(/Page size:.* pts \(A4\)/);
    expect(Number(/Pages:\s+(\d+)/.exec(info)?.[1])).toBeGreaterThanOrEqual(1);
    // WebKit embeds most fonts as outlines (Type 3) with their text mapping, so the text reads back.
    // Glyphs shared with the Kangxi radicals read back as those: compare the compatibility form.
    const text = (await run('pdftotext', ['-layout', destination, '-'])).stdout.normalize('NFKC');
    for (const expected of ['图片、公式与资料', '行业报告摘要', '整理资料的小习惯', 'def area(r):']) {
      expect(text).toContain(expected);
    }
    // Only the staged document is printed: nothing of the window's own interface.
    expect(text).not.toContain('回收站');

    await run('pdftoppm', ['-r', '60', '-png', destination, path.join(screensDir, 'desktop-pdf-page')]);

    // A second export to the same file is refused by the core, and the window is restored again.
    await startExport(session, destination);
    expect(await outcome(session)).toBe('请选择一个尚不存在的目标文件或目录');
    expect(await session.execute('return document.querySelectorAll(".twe-pdf-host").length;')).toBe(0);
  });

  it('refuses a note whose picture is missing and writes nothing', async () => {
    await writeFile(noteFile(home), '# 图片、公式与资料\n\n![缺失的图|120](assets/nope.png)\n');
    const destination = path.join(home, 'exports', 'missing.pdf');

    await startExport(session!, destination);
    expect(await outcome(session!)).toBe('图片无法加载，未生成 PDF：缺失的图');
    expect((await readdir(path.dirname(destination))).sort()).toEqual(['图片、公式与资料.pdf']);
    expect(await session!.execute('return [document.querySelectorAll(".twe-pdf-host").length, document.body.classList.contains("twe-printing")];')).toEqual([0, false]);
  });
});
