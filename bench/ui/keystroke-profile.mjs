// A CPU profile of typing in the real note page (tarnwick-serve, a generated note of the given
// size): the functions with the most self time per keystroke, to see what a key costs.
// Usage: node bench/ui/keystroke-profile.mjs [build] [bytes] [reference]
// Environment: PROFILE_TRACE=1 adds the main thread's trace events (paint, compositing, events;
// tracing slows the run), PROFILE_TRACE_OUT=file keeps those events, PROFILE_OUT=file keeps the CPU
// profile, PROFILE_NO_BUILD=1 uses the benchmark pages as built (for example unminified, to read
// function names), PROFILE_WAIT_MS=n waits n ms (default 2000) between placing the caret and
// typing, PROFILE_KEY_MS=n types a key every n ms (default 80).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, repoRoot, serveDirectory, startServe, writeGeneratedNote } from './common.mjs';

const build = path.resolve(repoRoot, process.argv[2] ?? 'build');
const bytes = Number(process.argv[3] ?? 1024 * 1024);
const TYPED = 'profile typing ';
const reference = process.argv[4] === 'reference';

if (!process.env.PROFILE_NO_BUILD) execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], { cwd: path.join(repoRoot, 'ui'), stdio: 'inherit' });

const home = mkdtempSync(path.join(os.tmpdir(), 'twe-profile-'));
const host = await startServe(build, home);

const statics = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
const browser = await launchChromium();
try {
  const { note, text } = await writeGeneratedNote(host, browser, statics, bytes, 'profiled');
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  if (reference) {
    mkdirSync(path.join(repoRoot, 'build', 'ui-bench', 'notes'), { recursive: true });
    writeFileSync(path.join(repoRoot, 'build', 'ui-bench', 'notes', 'profiled.md'), text);
    await page.goto(`${statics.origin}/reference.html?note=notes/profiled.md`);
  } else {
    await page.goto(`${host.origin}/?token=${host.token}&window=content-profile&bootstrap=${encodeURIComponent('note:' + note)}`);
  }
  await page.waitForFunction(() => document.querySelector('.cm-content')?.textContent.includes('Section 1'), null, { timeout: 120_000 });
  await page.evaluate(() => {
    const view = document.querySelector('.cm-content').cmTile.root.view;
    let line = view.state.doc.lineAt(Math.floor(view.state.doc.length / 2));
    while (!line.text.endsWith('。')) line = view.state.doc.line(line.number + 1);
    view.focus();
    view.dispatch({ selection: { anchor: line.to }, effects: view.constructor.scrollIntoView(line.to, { y: 'center' }) });
  });
  await page.waitForTimeout(Number(process.env.PROFILE_WAIT_MS ?? 2000));
  const requests = [];
  page.on('request', (request) => {
    if (request.url().includes('/invoke/')) requests.push(`${request.url().split('/invoke/')[1]} ${request.postData()?.length ?? 0} bytes`);
  });
  const session = await page.context().newCDPSession(page);
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 100 });
  await session.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  // The main thread's trace events by name, beside the profile: paint and compositing do not show in it.
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const tracing = Boolean(process.env.PROFILE_TRACE);
  const traced = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  if (tracing) await session.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  await session.send('Profiler.start');
  for (const char of TYPED) {
    await page.keyboard.press(char === ' ' ? 'Space' : char);
    await page.waitForTimeout(Number(process.env.PROFILE_KEY_MS ?? 80));
  }
  const { profile } = await session.send('Profiler.stop');
  if (tracing) {
    await session.send('Tracing.end');
    await traced;
  }
  // The typing page's main thread: the renderer main thread that ran the most.
  const mains = new Set(events.filter((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain').map((event) => `${event.pid}:${event.tid}`));
  const busy = new Map();
  for (const event of events) {
    const thread = `${event.pid}:${event.tid}`;
    if (event.ph === 'X' && event.name === 'RunTask' && mains.has(thread)) busy.set(thread, (busy.get(thread) ?? 0) + event.dur);
  }
  const main = [...busy].sort((a, b) => b[1] - a[1])[0]?.[0];
  const byName = new Map();
  for (const event of events) {
    if (event.ph !== 'X' || `${event.pid}:${event.tid}` !== main) continue;
    const name = event.name === 'EventDispatch' ? `EventDispatch ${event.args?.data?.type}` : event.name;
    byName.set(name, (byName.get(name) ?? 0) + event.dur / 1000);
  }
  if (tracing) console.log('main thread events (inclusive, ms per key):');
  for (const [name, ms] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`${(ms / TYPED.length).toFixed(2).padStart(7)} ms  ${name}`);
  if (process.env.PROFILE_OUT) writeFileSync(process.env.PROFILE_OUT, JSON.stringify(profile));
  if (process.env.PROFILE_TRACE_OUT) writeFileSync(process.env.PROFILE_TRACE_OUT, JSON.stringify(events.filter((event) => `${event.pid}:${event.tid}` === main)));
  const after = await metrics();
  for (const name of ['TaskDuration', 'ScriptDuration', 'LayoutDuration', 'RecalcStyleDuration', 'LayoutCount', 'RecalcStyleCount', 'Nodes', 'JSEventListeners']) {
    const delta = after[name] - before[name];
    console.log(`${name}: ${name.endsWith('Duration') ? ((delta * 1000) / TYPED.length).toFixed(2) + ' ms per key' : (delta / TYPED.length).toFixed(1) + ' per key'}`);
  }
  const self = new Map();
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const node = byId.get(id);
    const { functionName, url, lineNumber } = node.callFrame;
    const key = `${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber}`;
    self.set(key, (self.get(key) ?? 0) + (dt[i] ?? 0) / 1000);
  });
  console.log(`commands while typing: ${requests.join(', ')}`);
  const rows = [...self].filter(([key]) => !key.startsWith('(idle)')).sort((a, b) => b[1] - a[1]);
  const total = rows.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`busy ${(total / TYPED.length).toFixed(1)} ms per key over ${TYPED.length} keys (${bytes} bytes)`);
  for (const [key, ms] of rows.slice(0, 30)) console.log(`${(ms / TYPED.length).toFixed(2).padStart(7)} ms  ${key}`);
  // Inclusive time: each sample counts once for every function on its stack.
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const inclusive = new Map();
  profile.samples.forEach((id, i) => {
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const { functionName, url, lineNumber } = byId.get(at).callFrame;
      seen.add(`${functionName || '(anonymous)'} ${url.split('/').pop()}:${lineNumber}`);
    }
    for (const key of seen) inclusive.set(key, (inclusive.get(key) ?? 0) + (dt[i] ?? 0) / 1000);
  });
  console.log('inclusive:');
  const heavy = [...inclusive].filter(([key]) => !key.startsWith('(root)') && !key.startsWith('(idle)')).sort((a, b) => b[1] - a[1]);
  for (const [key, ms] of heavy.slice(0, 60)) console.log(`${(ms / TYPED.length).toFixed(2).padStart(7)} ms  ${key}`);
} finally {
  await browser.close();
  await statics.close();
  host.child.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
}
