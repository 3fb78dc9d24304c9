import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from './chromium';
import { NOTE_EDITOR } from './editor-text';
import { repoRoot, type ServeHost } from './serve-host';
import { type AppPage, eventually, noteFile, row, screenshotDir, testHosts } from './ui-page';

let browser: Browser;
const harness = testHosts(() => browser);

beforeAll(async () => {
  browser = await launchChromium();
  await mkdir(screenshotDir, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
});

afterEach(() => harness.cleanup());

const NOTE = '开始使用/图片、公式与资料';
const CODE = '\n## 代码\n\n```python\ndef area(r):\n    return 3.14 * r ** 2  # 面积\n```\n';

type Look = { scheme: 'light' | 'dark'; language: 'zh-CN' | 'en'; width: number };

const STATUS = { 'zh-CN': '正在生成 PDF…', en: 'Generating PDF…' } as const;

/** What the page's print stub saw of the staged document when the print dialog was asked for. */
interface Printed {
  ready: boolean;
  printing: boolean;
  title: string;
  status: string | null;
  formulas: number;
  formulaErrors: number;
  keywords: number;
  keywordColor: string | null;
  pictures: { alt: string; complete: boolean; naturalWidth: number; frameWidth: string; frameHeight: number; pictureHeight: string }[];
  callout: { background: string; icon: boolean } | null;
  documentColor: string;
  documentBackground: string;
}

// `window.print` is replaced before the page loads: it records the staged document and waits for
// the test to end the print dialog (`__tweEndPrint`), which fires `afterprint` as browsers do.
function recordPrints(): void {
  const win = window as unknown as { __twePrints: Printed[]; __tweEndPrint: () => void };
  win.__twePrints = [];
  win.__tweEndPrint = () => window.dispatchEvent(new Event('afterprint'));
  window.print = () => {
    const doc = document.querySelector<HTMLElement>('body > .twe-pdf-host > .twe-pdf-document');
    const keyword = doc?.querySelector('.tw-md-codeblock .tok-keyword');
    const callout = doc?.querySelector<HTMLElement>('.tw-md-callout');
    win.__twePrints.push({
      ready: doc?.classList.contains('twe-pdf-ready') ?? false,
      printing: document.body.classList.contains('twe-printing'),
      title: document.title,
      status: document.querySelector('.twe-pdf-status[role="status"]')?.textContent ?? null,
      formulas: doc?.querySelectorAll('.tw-md-math-block:has(.katex-display), .tw-md-math-inline:has(.tw-md-math-drawing, .katex)').length ?? 0,
      formulaErrors: doc?.querySelectorAll('.katex-error').length ?? 0,
      keywords: doc?.querySelectorAll('.tw-md-codeblock .tok-keyword').length ?? 0,
      keywordColor: keyword ? getComputedStyle(keyword).color : null,
      pictures: Array.from(doc?.querySelectorAll('img') ?? [], (img) => ({
        alt: img.alt,
        complete: img.complete,
        naturalWidth: img.naturalWidth,
        frameWidth: img.parentElement?.style.width ?? '',
        frameHeight: Math.round(img.parentElement?.getBoundingClientRect().height ?? 0),
        pictureHeight: img.style.height,
      })),
      callout: callout ? { background: getComputedStyle(callout).backgroundColor, icon: callout.querySelector('.tw-md-callout__icon svg') !== null } : null,
      documentColor: doc ? getComputedStyle(doc).color : '',
      documentBackground: doc ? getComputedStyle(doc).backgroundColor : '',
    });
  };
}

/** A page of the host in its own context, in the look's scheme, language and width. */
async function open(host: ServeHost, look: Look): Promise<AppPage> {
  const context = await browser.newContext({ viewport: { width: look.width, height: 800 }, colorScheme: look.scheme, locale: look.language });
  await context.addInitScript((language) => window.localStorage.setItem('tarnwick-editor.language', language), look.language);
  await context.addInitScript(recordPrints);
  context.setDefaultTimeout(15_000);
  return harness.open(host, { context });
}

function prints(page: Page): Promise<Printed[]> {
  return page.evaluate(() => (window as unknown as { __twePrints: Printed[] }).__twePrints);
}

const MENU = {
  'zh-CN': { more: '更多', export: '导出', pdf: '当前笔记（PDF）…' },
  en: { more: 'More', export: 'Export', pdf: 'Current note (PDF)…' },
} as const;

/** Opens the note and, once its editor shows it, starts its PDF export from the page menu. */
async function exportFromMenu(page: Page, language: Look['language']): Promise<void> {
  await row(page, NOTE).click();
  await page.locator(NOTE_EDITOR, { hasText: '图片、公式与资料' }).waitFor();
  const labels = MENU[language];
  await page.locator(`.tw-title-toggle[aria-label="${labels.more}"]`).click();
  await page.getByRole('menuitem', { name: labels.export, exact: true }).hover();
  await page.getByRole('menuitem', { name: labels.pdf }).click();
}

/**
 * A second export straight from the export module the host serves: while the first one's print
 * dialog is open the window is covered, so no menu can start it. Resolves to null, or to the
 * failure's message.
 */
async function exportFromModule(page: Page): Promise<string | null> {
  const chunk = (await readdir(path.join(repoRoot, 'ui', 'dist', 'assets'))).find((name) => /^pdf-export-.*\.js$/.test(name));
  // A script text: the test runner would rewrite an `import()` written in a function.
  return page.evaluate(`(async () => {
    const { exportNotePdf } = await import(new URL(${JSON.stringify(`./assets/${chunk}`)}, location.href).href);
    try {
      await exportNotePdf(${JSON.stringify(NOTE)}, null);
      return null;
    } catch (error) {
      return error instanceof Error ? error.message : String(error);
    }
  })()`);
}

function shot(name: string, look: Look): string {
  return path.join(screenshotDir, `render-${name}-${look.scheme}-${look.language}-${look.width}.png`);
}

describe('PDF export in the browser host', () => {
  it.each<Look>([
    { scheme: 'light', language: 'zh-CN', width: 1280 },
    { scheme: 'dark', language: 'en', width: 760 },
  ])('prints the staged note with formulas, coloured code and its cropped picture, one export at a time ($scheme, $language)', async (look) => {
    const host = await harness.start();
    const file = noteFile(host, NOTE);
    // The square logo cropped to its top half: a frame twice as wide as high.
    const sample = (await readFile(file, 'utf8')).replace('|96](', '|96|crop=0,0,1,0.5](');
    await writeFile(file, sample + CODE);
    const { page, problems } = await open(host, look);
    const title = await page.title();
    await exportFromMenu(page, look.language);

    await eventually(async () => (await prints(page)).length === 1, 20_000, 'the print dialog on the staged document');
    const [printed] = await prints(page);
    expect(printed).toMatchObject({
      ready: true,
      printing: true,
      title: '图片、公式与资料',
      status: STATUS[look.language],
      formulaErrors: 0,
      // The printed document stays light in a dark window, code colours included.
      keywordColor: 'rgb(207, 34, 46)',
      callout: { background: 'rgb(230, 252, 245)', icon: true },
      documentColor: 'rgb(32, 33, 36)',
      documentBackground: 'rgb(255, 255, 255)',
    });
    // Two display formulas and two inline ones; `def` and `return` are keywords.
    expect(printed!.formulas).toBe(4);
    expect(printed!.keywords).toBe(2);
    expect(printed!.pictures).toEqual([
      { alt: 'TarnwickEditor 标识', complete: true, naturalWidth: 1024, frameWidth: '96px', frameHeight: 48, pictureHeight: '200%' },
    ]);

    // The window shows the status over everything while the dialog is open; print shows only the document.
    await page.screenshot({ path: shot('staging', look) });
    await page.emulateMedia({ media: 'print' });
    expect(await page.locator('.tw-shell').isVisible()).toBe(false);
    expect(await page.locator('.twe-pdf-status').isVisible()).toBe(false);
    await page.screenshot({ path: shot('print', look), fullPage: true });
    await page.emulateMedia({ media: 'screen' });

    // While the dialog is open a second export is refused, and the first is left as it is.
    expect(await exportFromModule(page)).toBe('正在导出 PDF，请稍候');
    expect(await page.locator('.twe-pdf-host > .twe-pdf-ready').count()).toBe(1);

    await page.evaluate(() => (window as unknown as { __tweEndPrint: () => void }).__tweEndPrint());
    await page.locator('.twe-pdf-host').waitFor({ state: 'detached' });
    // The browser printed: the note's transfer line has nothing to report, and no error.
    await page.locator('.tw-note-transfer').waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.body.classList.contains('twe-printing'))).toBe(false);
    expect(await page.title()).toBe(title);
    expect(problems).toEqual([]);
  });

  it('draws each formula for print with its glyphs where KaTeX puts them, at every font size', async () => {
    const look: Look = { scheme: 'light', language: 'zh-CN', width: 1280 };
    const host = await harness.start();
    const formulas: [string, boolean][] = [
      ['E=mc^2', false],
      ['\\frac{a+b}{c}', false],
      ['\\sqrt{x^2+1}', false],
      ['\\sum_{i=1}^{n} i^2', false],
      ['\\colorbox{yellow}{\\text{框}} \\color{red}{y}', false],
      ['\\xrightarrow{f} \\widehat{abc}', false],
      ['\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}', true],
      ['x = 1 \\tag{1}', true],
    ];
    const [heading, ...rest] = formulas.map(([formula, display]) => (display ? `$$${formula}$$` : `$${formula}$`));
    await writeFile(noteFile(host, NOTE), `# 图片、公式与资料\n\n## 标题 ${heading}\n\n${rest.slice(0, 5).join(' 和 ')}\n\n${rest.slice(5).join('\n\n')}\n`);
    const { page, problems } = await open(host, look);
    await exportFromMenu(page, look.language);
    await eventually(async () => (await prints(page)).length === 1, 20_000, 'the print dialog on the staged document');
    await page.screenshot({ path: shot('formulas', look) });

    // KaTeX itself typesets each formula beside its drawing, in the same place and font size.
    await page.addScriptTag({ path: path.join(repoRoot, 'ui', 'node_modules', 'katex', 'dist', 'katex.min.js') });
    const compared = await page.evaluate((list) => {
      type Glyph = { text: string; x: number; y: number };
      // From the start of a display formula's box, or of an inline one on its line's baseline.
      const glyphs = (root: Element, display: boolean): Glyph[] => {
        const marker = document.createElement('span');
        marker.style.cssText = 'display:inline-block;width:0;height:0';
        root.before(marker);
        const start = marker.getBoundingClientRect();
        marker.remove();
        const box = root.querySelector('.katex')?.getBoundingClientRect();
        const origin = display ? { left: box!.left, top: box!.top } : { left: start.left, top: start.bottom };
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        const found: Glyph[] = [];
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          const text = (node as Text).data;
          if (/[^\s\u200b]/.test(text)) {
            const range = document.createRange();
            range.selectNodeContents(node);
            const rect = range.getBoundingClientRect();
            found.push({ text, x: rect.left - origin.left, y: rect.bottom - origin.top });
          }
        }
        return found;
      };
      const katex = (window as unknown as { katex: { render(tex: string, into: HTMLElement, options: object): void } }).katex;
      const wrappers = document.querySelectorAll('.twe-pdf-document .tw-md-math-inline, .twe-pdf-document .tw-md-math-block');
      return Array.from(wrappers, (wrapper, index) => {
        const [formula, display] = list[index]!;
        const reference = document.createElement('span');
        wrapper.after(reference);
        katex.render(formula, reference, { displayMode: display, throwOnError: false, strict: false, output: 'html' });
        const drawn = glyphs(wrapper, display);
        const typeset = glyphs(reference, display);
        reference.remove();
        const offsets = drawn.flatMap((glyph, at) => [Math.abs(glyph.x - typeset[at]!.x), Math.abs(glyph.y - typeset[at]!.y)]);
        return {
          formula,
          drawing: wrapper.querySelector('.tw-md-math-drawing') !== null && wrapper.querySelector('.base') === null,
          texts: drawn.map((glyph) => glyph.text).join('') === typeset.map((glyph) => glyph.text).join(''),
          farthest: Math.max(...offsets),
        };
      });
    }, formulas);
    expect(compared.map(({ formula, drawing, texts }) => ({ formula, drawing, texts }))).toEqual(
      // An equation number is laid out by rules of its own: that formula keeps KaTeX's boxes.
      formulas.map(([formula]) => ({ formula, drawing: !formula.includes('\\tag'), texts: true })),
    );
    // Drawings are measured at the text's size and scaled elsewhere, where KaTeX rounds its own boxes.
    for (const { formula, farthest } of compared) {
      expect(farthest, formula).toBeLessThan(formula === formulas[0]![0] ? 1 : 0.1);
    }

    await page.emulateMedia({ media: 'print' });
    await page.screenshot({ path: shot('formulas-print', look), fullPage: true });
    await page.evaluate(() => (window as unknown as { __tweEndPrint: () => void }).__tweEndPrint());
    await page.locator('.twe-pdf-host').waitFor({ state: 'detached' });
    expect(problems).toEqual([]);
  });

  it('refuses a note whose picture is missing, naming it, and restores the window without printing', async () => {
    const look: Look = { scheme: 'light', language: 'zh-CN', width: 1280 };
    const host = await harness.start();
    await writeFile(noteFile(host, NOTE), '# 图片、公式与资料\n\n![缺失的图|120](assets/nope.png)\n');
    // The host answers the missing picture with 404, which the page logs: its problems are not checked here.
    const { page } = await open(host, look);

    await exportFromMenu(page, look.language);
    await page.locator('.tw-note-transfer.is-error', { hasText: '图片无法加载，未生成 PDF：缺失的图' }).waitFor();
    expect(await prints(page)).toEqual([]);
    expect(await page.locator('.twe-pdf-host').count()).toBe(0);
    expect(await page.evaluate(() => document.body.classList.contains('twe-printing'))).toBe(false);
    await page.screenshot({ path: shot('missing-image', look) });
  });
});
