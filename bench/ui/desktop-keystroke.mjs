// Typing in the desktop app's web view: the real note page against the plain CodeMirror reference
// page, both loaded in the main window of the automation build, on notes of 100 KB, 1 MB and
// 5 MB. The note goes into the app's sample library and opens from the sidebar; the reference
// page is navigated to in the same web view from a static server on loopback. Keys are real key
// events through WebDriver, at the page bench's pace and caret place, and each one's time from
// its `beforeinput` to the task after the next frame is taken in the page; beside it the main
// thread time of the web processes per key. No goal yet: figures and ratios only. Run under a
// display (bench/run starts Xvfb).
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { KEY_GAP_MS, median, placeCaret, repoRoot, reportFigures, ROUNDS, SIZES, serveDirectory, TYPED } from './common.mjs';

const build = path.resolve(repoRoot, process.argv[2] ?? 'build');
const binary = path.join(build, 'tarnwick-editor-automation');
const NOTE = '工作与计划/每周计划';
const OURS_EDITOR = '.tw-note__content .cm-content:not(.cm-lp-cell-editor *)';
const REFERENCE_EDITOR = '.cm-content';
// The app and its web view's processes carry the private HOME; the WebDriver server is not one.
const APP_COMMANDS = [binary, 'WebKitWebProcess', 'WebKitNetworkProcess'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver on loopback with a session on the app; answers { request, execute, close }.
async function startSession(env) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, route, body) => {
    const response = await fetch(base + route, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(reply.value)}`);
    return reply.value;
  };
  try {
    for (let attempt = 0; ; attempt++) {
      try {
        await request('GET', '/status');
        break;
      } catch (error) {
        if (attempt > 100) throw error;
        await sleep(100);
      }
    }
    const { sessionId } = await request('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
    });
    const session = `/session/${sessionId}`;
    return {
      request: (method, route, body) => request(method, session + route, body),
      execute: (script, args = []) => request('POST', `${session}/execute/sync`, { script, args }),
      async close() {
        await request('DELETE', session).catch(() => undefined);
        driver.kill('SIGTERM');
      },
    };
  } catch (error) {
    driver.kill('SIGTERM');
    throw error;
  }
}

/** Polls `probe` until it gives a truthy value (failures count as not yet), or fails after `timeoutMs`. */
async function waitFor(probe, what, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => null);
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

async function findElement(session, css) {
  const found = await session.request('POST', '/element', { using: 'css selector', value: css });
  return Object.values(found)[0];
}

function appPids(home) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0] ?? '';
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      const ours = APP_COMMANDS.some((name) => command === name || command.endsWith('/' + name));
      if (ours && environ.includes(`HOME=${home}`)) pids.push({ pid: Number(entry), command });
    } catch {
      // Gone, or not ours to read.
    }
  }
  return pids;
}

async function endApps(home) {
  for (let attempt = 0; attempt < 50; attempt++) {
    const pids = appPids(home);
    if (pids.length === 0) return;
    for (const { pid } of pids) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    await sleep(100);
  }
  throw new Error('the app’s processes did not end');
}

// Nanoseconds the main threads of the app's web processes have run (the scheduler's own count).
function webMainThreadNs(home) {
  let total = 0;
  for (const { pid, command } of appPids(home)) {
    if (!command.endsWith('WebKitWebProcess')) continue;
    try {
      total += Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // Ended while we looked.
    }
  }
  return total;
}

// Runs in the page: the page's errors from now on are recorded in `window.pageErrors`.
function recordErrors() {
  window.pageErrors = [];
  window.addEventListener('error', (event) => window.pageErrors.push(String(event.error ?? event.message)));
  window.addEventListener('unhandledrejection', (event) => window.pageErrors.push(String(event.reason)));
}

async function shows(session, selector) {
  const script = `const content = document.querySelector(arguments[0]);
    return Boolean(content && content.textContent.includes('Section 1'));`;
  await waitFor(() => session.execute(script, [selector]), `the note in ${selector}`, 180_000);
}

async function openOurs(session) {
  await session.request('POST', '/url', { url: 'twe://app/index.html' });
  const row = await waitFor(() => findElement(session, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
  await session.request('POST', `/element/${row}/click`, {});
  await shows(session, OURS_EDITOR);
  return OURS_EDITOR;
}

async function openReference(session, address) {
  await session.request('POST', '/url', { url: address });
  await shows(session, REFERENCE_EDITOR);
  return REFERENCE_EDITOR;
}

async function typeAndMeasure(session, home, selector) {
  await session.execute(`(${placeCaret})(arguments[0]); (${recordErrors})();`, [selector]);
  // Parsing and drawing after the first frame settle before typing starts.
  await sleep(2000);
  const before = webMainThreadNs(home);
  for (const char of TYPED) {
    const keys = [
      { type: 'keyDown', value: char },
      { type: 'keyUp', value: char },
    ];
    await session.request('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: keys }] });
    await sleep(KEY_GAP_MS);
  }
  // A slow page may still be drawing the last keys.
  const latencies = await waitFor(
    () => session.execute('return window.keyLatencies.length === arguments[0] && window.keyLatencies;', [TYPED.length]),
    'a frame after every typed key',
    30_000,
  );
  await sleep(300);
  const busy = (webMainThreadNs(home) - before) / 1e6 / TYPED.length;
  const errors = await session.execute('return window.pageErrors;');
  if (errors.length > 0) throw new Error(errors.join('\n'));
  const typedText = `const view = document.querySelector(arguments[0]).cmTile.root.view;
    const head = view.state.selection.main.head;
    return view.state.sliceDoc(head - arguments[1].length, head);`;
  const typed = await session.execute(typedText, [selector, TYPED]);
  if (typed !== TYPED) throw new Error(`the editor shows ${JSON.stringify(typed)} before its caret`);
  return { busy, latencies };
}

// One app per size: its sample note is overwritten with the generated text before it is opened.
async function measureSize(size, bytes, statics) {
  const home = mkdtempSync(path.join(os.tmpdir(), 'twe-desktop-keys-'));
  const env = { ...process.env, HOME: home };
  delete env.XDG_DATA_HOME;
  let session;
  try {
    session = await startSession(env);
    await waitFor(() => findElement(session, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the sample library');
    await session.request('POST', '/url', { url: `${statics.origin}/note-gen.html` });
    await waitFor(() => session.execute("return typeof window.generatedNote === 'function';"), 'the note generator');
    const body = await session.execute('return window.generatedNote(arguments[0]);', [bytes]);
    const text = body.replace(/^[^\n]*/, '# 每周计划');
    const noteFile = path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
    writeFileSync(noteFile, text);
    const name = `desktop-${size}.md`;
    writeFileSync(path.join(repoRoot, 'build', 'ui-bench', 'notes', name), text);
    const results = { ours: [], reference: [] };
    for (let round = 0; round < ROUNDS; round++) {
      for (const mode of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
        const selector =
          mode === 'ours' ? await openOurs(session) : await openReference(session, `${statics.origin}/reference.html?note=notes/${name}`);
        results[mode].push(await typeAndMeasure(session, home, selector));
        if (mode === 'ours') {
          // Saved before the web view leaves the page, so the next load has no draft to recover.
          const saved = () => readFileSync(noteFile, 'utf8').split(TYPED).length - 1 === results.ours.length;
          await waitFor(async () => saved(), 'the typed text on disk');
        }
      }
    }
    return results;
  } finally {
    await session?.close();
    await endApps(home);
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

execFileSync('npx', ['vite', 'build', '--config', 'vite.bench.config.ts', '--logLevel', 'error'], {
  cwd: path.join(repoRoot, 'ui'),
  stdio: 'inherit',
});
mkdirSync(path.join(repoRoot, 'build', 'ui-bench', 'notes'), { recursive: true });
const statics = await serveDirectory(path.join(repoRoot, 'build', 'ui-bench'));
try {
  for (const [size, bytes] of SIZES) {
    const results = await measureSize(size, bytes, statics);
    const latency = (mode) => median(results[mode].flatMap((run) => run.latencies));
    const busy = (mode) => median(results[mode].map((run) => run.busy));
    reportFigures(`ui-desktop-keystroke-frame-${size}`, latency('ours'), latency('reference'), 'ms');
    reportFigures(`ui-desktop-keystroke-cpu-${size}`, busy('ours'), busy('reference'), 'ms');
  }
} finally {
  await statics.close();
}
