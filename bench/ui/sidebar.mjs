// The sidebar on 10,000 notes in 500 notebooks, all expanded, against a bare React list of the
// same rows' names: render from data arrival to paint, and a scroll from top to bottom.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchChromium, median, repoRoot, report, serveDirectory } from './common.mjs';

const ROUNDS = 5;
execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});
const server = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const browser = await launchChromium();
const results = { ours: { render: [], scroll: [] }, bare: { render: [], scroll: [] } };
try {
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 ? ['bare', 'ours'] : ['ours', 'bare']) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
      await page.goto(`${server.origin}/sidebar.html`);
      await page.waitForFunction(() => typeof window.runBench === 'function');
      const { render, scroll } = await page.evaluate((which) => window.runBench(which), mode);
      results[mode].render.push(render);
      results[mode].scroll.push(scroll);
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
let ok = report('ui-sidebar-render', median(results.ours.render), median(results.bare.render), 1, 'ms');
ok = report('ui-sidebar-scroll', median(results.ours.scroll), median(results.bare.scroll), 1, 'ms') && ok;
process.exitCode = ok ? 0 : 1;
