// The opening of a note window in the browser host, as a timeline: when each script chunk and
// core command started and ended after navigation, and when the note's text was on screen.
// Usage: node bench/ui/open-timeline.mjs [build] [bytes]
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, repoRoot, serveDirectory, startServe, writeGeneratedNote } from './common.mjs';

const build = path.resolve(repoRoot, process.argv[2] ?? 'build');
const bytes = Number(process.argv[3] ?? 100 * 1024);

const home = mkdtempSync(path.join(os.tmpdir(), 'twe-open-'));
const host = await startServe(build, home);
const statics = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const browser = await launchChromium();
try {
  const { note } = await writeGeneratedNote(host, browser, statics, bytes, 'opened');
  for (let round = 0; round < 3; round++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${host.origin}/?token=${host.token}&window=content-open-${round}&bootstrap=${encodeURIComponent('note:' + note)}`);
    await page.waitForFunction(() => document.querySelector('.cm-content')?.textContent.includes('Section 1'), null, { timeout: 120_000 });
    const shown = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now())))));
    const entries = await page.evaluate(() =>
      performance.getEntriesByType('resource').map((entry) => ({ name: entry.name.split('/').pop().split('?')[0], start: entry.startTime, end: entry.responseEnd, body: entry.postData })),
    );
    console.log(`round ${round}: note on screen at ${shown.toFixed(0)} ms`);
    for (const entry of entries.sort((a, b) => a.start - b.start)) console.log(`  ${entry.start.toFixed(0).padStart(6)} → ${entry.end.toFixed(0).padStart(6)}  ${entry.name}`);
    await page.close();
  }
} finally {
  await browser.close();
  await statics.close();
  host.child.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
}
