// The editor on a one-mebibyte note against a bare CodeMirror with the Markdown language:
// main-thread busy time per keystroke while typing in the middle of the note, and the time from
// mounting to the first painted frame.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchChromium, median, repoRoot, report, serveDirectory } from './common.mjs';

const ROUNDS = 5;
const TYPED = 'abcdefghij 中文输入 klmnopqrst';
execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});

async function busySeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

const server = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const browser = await launchChromium();
const results = { ours: { open: [], keystroke: [] }, bare: { open: [], keystroke: [] } };
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 ? ['bare', 'ours'] : ['ours', 'bare']) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      await page.goto(`${server.origin}/editor.html`);
      await page.waitForFunction(() => typeof window.runBench === 'function');
      results[mode].open.push(await page.evaluate((which) => window.runBench(which), mode));
      await page.evaluate(() => window.placeCaret());
      // Parsing and drawing after the first frame settle before typing starts.
      await page.waitForTimeout(1500);
      const session = await page.context().newCDPSession(page);
      await session.send('Performance.enable');
      const before = await busySeconds(session);
      for (const char of TYPED) {
        await page.keyboard.insertText(char);
        await page.waitForTimeout(40);
      }
      await page.waitForTimeout(500);
      const busy = (await busySeconds(session)) - before;
      results[mode].keystroke.push((busy * 1000) / [...TYPED].length);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
let ok = report('ui-editor-keystroke', median(results.ours.keystroke), median(results.bare.keystroke), 1.5, 'ms');
ok = report('ui-editor-open', median(results.ours.open), median(results.bare.open), 2, 'ms') && ok;
process.exitCode = ok ? 0 : 1;
