// PDF export of a one-mebibyte note against printing a static page that holds the same rendered
// document: ours stages the note (rendering, formulas, code colouring, fonts) and prints it with
// Chromium's print to PDF; the reference loads the staged document's markup and style sheets,
// saved as a plain page beside the bench page, and makes the same print. The difference is what
// the export adds to printing its result.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { launchChromium, median, repoRoot, report, serveDirectory } from './common.mjs';

const ROUNDS = 3;
const PRINT = { format: 'A4', margin: { top: '18mm', bottom: '18mm', left: '16mm', right: '16mm' }, printBackground: true };
const benchDir = path.join(repoRoot, 'build', 'ui-bench');
const STATIC_PAGE = 'pdf-static.html';
execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});

// The staged document as a plain page: its markup and style sheets (linked ones stay links, so
// that their fonts resolve as before), without the scripts that made it.
function savedPage() {
  const copy = document.documentElement.cloneNode(true);
  copy.querySelectorAll('script, link:not([rel="stylesheet"])').forEach((element) => element.remove());
  return `<!doctype html>\n${copy.outerHTML}`;
}

const server = await serveDirectory(benchDir);
const browser = await launchChromium();
const results = { ours: [], reference: [], staging: [] };
const pages = { ours: 0, reference: 0 };
try {
  let saved = false;
  // The first round stages first, and saves the static page the reference loads.
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      let start;
      let pdf;
      if (mode === 'ours') {
        await page.goto(`${server.origin}/pdf.html`);
        await page.waitForFunction(() => typeof window.stageNote === 'function');
        start = performance.now();
        results.staging.push(await page.evaluate(() => window.stageNote()));
        pdf = await page.pdf(PRINT);
        results.ours.push(performance.now() - start);
        if (!saved) {
          writeFileSync(path.join(benchDir, STATIC_PAGE), await page.evaluate(savedPage));
          saved = true;
        }
      } else {
        start = performance.now();
        await page.goto(`${server.origin}/${STATIC_PAGE}`, { waitUntil: 'load' });
        await page.evaluate(() => document.fonts.ready);
        pdf = await page.pdf(PRINT);
        results.reference.push(performance.now() - start);
      }
      pages[mode] = (pdf.toString('latin1').match(/\/Type\s*\/Page\b/g) ?? []).length;
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
const ok = report('ui-pdf-export', median(results.ours), median(results.reference), 1.3, 'ms');
console.log(`  of which staging ${median(results.staging).toFixed(1)} ms; pages: ours ${pages.ours}, reference ${pages.reference}`);
process.exitCode = ok ? 0 : 1;
