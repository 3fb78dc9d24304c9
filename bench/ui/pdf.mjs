// PDF export of a one-mebibyte note against printing a static page of the same text: the
// staging (rendering, formulas, code colouring, fonts) plus Chromium's print to PDF, against
// loading the text as plain paragraphs plus the same print.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchChromium, median, repoRoot, report, serveDirectory } from './common.mjs';

const ROUNDS = 3;
const PRINT = { format: 'A4', margin: { top: '18mm', bottom: '18mm', left: '16mm', right: '16mm' }, printBackground: true };
execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});

const escapeHtml = (text) => text.replace(/[&<>]/g, (char) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[char]);

function staticPage(note) {
  const paragraphs = note.split('\n').map((line) => `<p>${escapeHtml(line)}</p>`);
  return (
    '<!doctype html><html lang="zh-CN"><head><meta charset="UTF-8"><style>' +
    "body { width: 674px; margin: 0 auto; font: 15px/1.84 'Noto Sans CJK SC', sans-serif; white-space: break-spaces; }" +
    'p { margin: 0; min-height: 1.84em; }' +
    `</style></head><body>${paragraphs.join('')}</body></html>`
  );
}

const server = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const browser = await launchChromium();
const results = { ours: [], reference: [], staging: [] };
const pages = { ours: 0, reference: 0 };
try {
  let note = null;
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      let start;
      if (mode === 'ours') {
        await page.goto(`${server.origin}/pdf.html`);
        await page.waitForFunction(() => typeof window.stageNote === 'function');
        note ??= await page.evaluate(() => window.benchNote);
        start = performance.now();
        results.staging.push(await page.evaluate(() => window.stageNote()));
      } else {
        const html = staticPage(note ?? '');
        start = performance.now();
        await page.setContent(html, { waitUntil: 'load' });
        await page.evaluate(() => document.fonts.ready);
      }
      const pdf = await page.pdf(PRINT);
      results[mode].push(performance.now() - start);
      pages[mode] = (pdf.toString('latin1').match(/\/Type\s*\/Page\b/g) ?? []).length;
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
const ok = report('ui-pdf-export', median(results.ours), median(results.reference), 2, 'ms');
console.log(`  of which staging ${median(results.staging).toFixed(1)} ms; pages: ours ${pages.ours}, reference ${pages.reference}`);
process.exitCode = ok ? 0 : 1;
