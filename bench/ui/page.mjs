// The real note page against a plain CodeMirror page, on notes of 100 KB, 1 MB and 5 MB: the page
// is served by tarnwick-serve from a library on disk and opens the note as a detached window does,
// with its drafts store and their persistence running; the reference fetches the same text and
// shows it in CodeMirror with the Markdown language, the code languages, the default highlight
// style and line wrapping. Measured, alternating, in one Chromium: navigation to the painted
// note, main-thread busy time per keystroke and key to the next painted frame while typing in the
// middle at a fast typist's pace, and the JavaScript heap afterwards.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { invoke, KEY_GAP_MS, launchChromium, median, placeCaret, repoRoot, report, ROUNDS, SIZES, serveDirectory, startServe, TYPED } from './common.mjs';

const build = path.resolve(repoRoot, process.argv[2] ?? 'build');
const EDITOR = '.cm-content:not(.cm-lp-cell-editor *)';

execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});

async function busySeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

// Resolves when the first section of the note is drawn; answers the time since navigation.
async function paintedAt(page) {
  await page.waitForFunction((selector) => document.querySelector(selector)?.textContent.includes('Section 1'), EDITOR, {
    polling: 'raf',
    timeout: 120_000,
  });
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0))));
}

async function measure(browser, address) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(address);
  const open = await paintedAt(page);
  await page.evaluate(placeCaret, EDITOR);
  // Parsing and drawing after the first frame settle before typing starts.
  await page.waitForTimeout(2000);
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const before = await busySeconds(session);
  for (const char of TYPED) {
    await page.keyboard.press(char === ' ' ? 'Space' : char);
    await page.waitForTimeout(KEY_GAP_MS);
  }
  await page.waitForTimeout(300);
  const busy = (await busySeconds(session)) - before;
  const latencies = await page.evaluate(() => window.keyLatencies);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await page.close();
  if (errors.length > 0) {
    throw new Error(errors.join('\n'));
  }
  return { open, keystroke: (busy * 1000) / TYPED.length, latencies, heap: usedSize / 2 ** 20 };
}

const home = mkdtempSync(path.join(os.tmpdir(), 'twe-page-bench-'));
const notesDir = path.join(repoRoot, 'build', 'ui-bench', 'notes');
mkdirSync(notesDir, { recursive: true });
const statics = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const host = await startServe(build, home);
const browser = await launchChromium();
let ok = true;
try {
  const generator = await browser.newPage();
  await generator.goto(`${statics.origin}/note-gen.html`);
  await generator.waitForFunction(() => typeof window.generatedNote === 'function');
  const notebook = await invoke(host, 'create_notebook', { preferredName: 'Bench', parentPath: null });
  for (const [size, bytes] of SIZES) {
    const name = `bench-${size}`;
    const body = await generator.evaluate((n) => window.generatedNote(n), bytes);
    const text = body.replace(/^[^\n]*/, `# ${name}`);
    const notePath = await invoke(host, 'create_note', { notebookPath: notebook, title: name });
    await invoke(host, 'write_note', { path: notePath, content: text, expectedContent: await invoke(host, 'read_note', { path: notePath }) });
    writeFileSync(path.join(notesDir, `${name}.md`), text);
    const results = { ours: [], reference: [] };
    for (let round = 0; round < ROUNDS; round++) {
      for (const mode of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
        const address =
          mode === 'ours'
            ? `${host.origin}/?token=${host.token}&window=content-bench-${size}-${round}&bootstrap=${encodeURIComponent('note:' + notePath)}`
            : `${statics.origin}/reference.html?note=notes/${name}.md`;
        results[mode].push(await measure(browser, address));
      }
    }
    const pick = (mode, field) => median(results[mode].map((run) => run[field]));
    const latency = (mode) => median(results[mode].flatMap((run) => run.latencies));
    ok = report(`ui-page-keystroke-cpu-${size}`, pick('ours', 'keystroke'), pick('reference', 'keystroke'), 1.3, 'ms') && ok;
    ok = report(`ui-page-keystroke-frame-${size}`, latency('ours'), latency('reference'), 1.2, 'ms') && ok;
    ok = report(`ui-page-open-${size}`, pick('ours', 'open'), pick('reference', 'open'), 1.5, 'ms') && ok;
    ok = report(`ui-page-heap-${size}`, pick('ours', 'heap'), pick('reference', 'heap'), 2, 'MB') && ok;
  }
} finally {
  await browser.close();
  await statics.close();
  host.child.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
}
process.exitCode = ok ? 0 : 1;
