// Staging a note for print: the note is rendered into a document laid over the window, and the
// export waits (each step at most 20 seconds) until code colouring, formula fonts, fonts and
// pictures are ready. Only one staging runs at a time in a window.
import { loadKatex } from '../editor/katex-loader';
import { fill, t } from '../i18n';
import { editorFontSize } from '../settings/appearance';
import { readPreferences } from '../settings/window-prefs';
import { renderMarkdown } from './block-render';
import { fenceLanguages, loadCodeLanguage } from './code-highlight';
import { fillFormulaPlaces, renderWithFormulaPlaces } from './formula';
import { drawFormulas } from './formula-drawing';
import { fitImage, mountRendering } from './mount-rendering';
import { withinLimit } from './time-limit';
import printStyles from '../styles/print.css?inline';

let staging = false;
let stylesInstalled = false;

// The print and document styles travel inside this module, so they arrive however it is loaded.
function installPrintStyles(): void {
  if (!stylesInstalled) {
    const style = document.createElement('style');
    style.textContent = printStyles;
    document.head.append(style);
    stylesInstalled = true;
  }
}

function frames(count: number): Promise<void> {
  return new Promise((resolve) => {
    const step = (left: number) => (left === 0 ? resolve() : requestAnimationFrame(() => step(left - 1)));
    step(count);
  });
}

// A language whose parser fails to load leaves its code plain.
function loadLanguages(source: string): Promise<unknown> {
  return Promise.allSettled(fenceLanguages(source).map(loadCodeLanguage));
}

// A face that fails shows as the fallback font; only waiting too long fails the export.
function loadMathFonts(): Promise<unknown> {
  const faces = Array.from(document.fonts).filter((face) => face.family.replace(/["']/g, '').startsWith('KaTeX'));
  return Promise.allSettled(faces.map((face) => face.load()));
}

function decodePictures(root: HTMLElement): Promise<unknown> {
  return Promise.all(
    Array.from(root.querySelectorAll('img'), async (picture) => {
      picture.loading = 'eager';
      try {
        await picture.decode();
      } catch {
        throw new Error(fill('图片无法加载，未生成 PDF：{0}', [picture.alt || t('未命名图片')]));
      }
      fitImage(picture);
    }),
  );
}

/**
 * Renders the note into `twe-pdf-document` over the window and waits until it is ready to
 * print; resolves to the cleanup that removes it again. A second staging while one runs, a
 * step over its time limit and a picture that cannot be decoded reject with the message to
 * show (the cleanup has then run already).
 */
export async function preparePdfDocument(source: string, notePath: string, notebooksRoot: string | null): Promise<() => void> {
  if (staging) {
    throw new Error('正在导出 PDF，请稍候');
  }
  staging = true;
  installPrintStyles();
  const host = document.createElement('div');
  host.className = 'twe-pdf-host';
  const status = document.createElement('div');
  status.className = 'twe-pdf-status';
  status.setAttribute('role', 'status');
  status.textContent = t('正在生成 PDF…');
  const page = document.createElement('div');
  page.className = 'twe-pdf-document twe-pdf-staging';
  const fontSize = editorFontSize(readPreferences().fontSize);
  page.style.fontSize = `${fontSize}px`;
  host.append(status, page);
  document.body.append(host);

  let unmount: (() => void) | null = null;
  let cleaned = false;
  const cleanup = () => {
    if (cleaned) {
      return;
    }
    cleaned = true;
    unmount?.();
    host.remove();
    document.body.classList.remove('twe-printing');
    staging = false;
  };
  try {
    await loadKatex();
    // With the formula fonts loaded first, the document is laid out once, in its final fonts.
    await Promise.all([withinLimit(loadLanguages(source), '代码高亮加载超时'), withinLimit(loadMathFonts(), '公式字体加载超时')]);
    const rendering = renderWithFormulaPlaces(() =>
      renderMarkdown({ source, notePath, libraryRootPath: notebooksRoot, preserveLineSpacing: true }),
    );
    unmount = mountRendering(page, fillFormulaPlaces(rendering, drawFormulas(rendering.keys, host, fontSize)));
    await frames(3);
    await withinLimit(document.fonts.ready, '字体加载超时，未生成 PDF');
    await withinLimit(decodePictures(page), '图片加载超时，请检查网络或图片路径后重试');
    await frames(1);
    page.classList.replace('twe-pdf-staging', 'twe-pdf-ready');
    document.body.classList.add('twe-printing');
    await frames(2);
    return cleanup;
  } catch (error) {
    cleanup();
    throw error;
  }
}
