// Shared pieces of the interface benchmarks: Chromium from Debian, a static server on loopback,
// medians and the ratio line every benchmark prints, the typing the page benches do and the
// generated note they type into.
import { spawn } from 'node:child_process';
import { createReadStream, statSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';

export const repoRoot = path.resolve(import.meta.dirname, '../..');
const uiRequire = createRequire(path.join(repoRoot, 'ui', 'package.json'));
export const { chromium } = uiRequire('playwright-core');

/** The typing of the page and desktop benches: note sizes, rounds (alternating), the text typed and the pace between keys. */
export const SIZES = [
  ['100kb', 100 * 1024],
  ['1mb', 1024 * 1024],
  ['5mb', 5 * 1024 * 1024],
];
export const ROUNDS = 2;
export const TYPED = 'the quick brown fox jumps over the lazy dog and then types some more words here ';
export const KEY_GAP_MS = 80;

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function report(name, ours, reference, goal, unit) {
  const ratio = ours / reference;
  console.log(`bench ${name}: ratio ${ratio.toFixed(3)} (goal <= ${goal})`);
  console.log(`  ours ${ours.toFixed(1)} ${unit}, reference ${reference.toFixed(1)} ${unit}`);
  return ratio <= goal;
}

/** The ratio line of a measure that has no goal yet. */
export function reportFigures(name, ours, reference, unit) {
  console.log(`bench ${name}: ratio ${(ours / reference).toFixed(3)} (no goal)`);
  console.log(`  ours ${ours.toFixed(1)} ${unit}, reference ${reference.toFixed(1)} ${unit}`);
}

/**
 * Runs in the page (self-contained, so it can be sent as source): the caret at the end of a
 * paragraph in the middle of the note, in view and focused; every typed character's time from its
 * `beforeinput` to the task after the next frame is recorded in `window.keyLatencies`.
 */
export function placeCaret(selector) {
  const content = document.querySelector(selector);
  const view = content.cmTile.root.view;
  const doc = view.state.doc;
  let line = doc.lineAt(Math.floor(doc.length / 2));
  while (!line.text.endsWith('。')) {
    line = doc.line(line.number + 1);
  }
  view.focus();
  view.dispatch({ selection: { anchor: line.to } });
  view.dispatch({ effects: view.constructor.scrollIntoView(line.to, { y: 'center' }) });
  window.keyLatencies = [];
  document.addEventListener(
    'beforeinput',
    () => {
      const start = performance.now();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.keyLatencies.push(performance.now() - start);
        channel.port2.postMessage(null);
      });
    },
    true,
  );
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.svg': 'image/svg+xml' };

/** Serves a directory on 127.0.0.1; resolves to { origin, close }. */
export function serveDirectory(root) {
  const server = http.createServer((request, response) => {
    const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ origin: `http://127.0.0.1:${port}`, close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }) });
    });
  });
}

/** Starts tarnwick-serve of `build` on the library under `home`; resolves to { child, origin, token }. */
export function startServe(build, home) {
  const child = spawn(path.join(build, 'tarnwick-serve'), [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: '' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /serving at (http:\/\/127\.0\.0\.1:\d+)\/\?token=(\S+)/.exec(out);
      if (match) {
        resolve({ child, origin: match[1], token: match[2] });
      }
    });
    child.once('exit', () => reject(new Error('tarnwick-serve ended before it was ready')));
  });
}

/** Calls a command of a started host as the main window; rejects with its error text. */
export async function invoke(host, command, args) {
  const reply = await fetch(`${host.origin}/invoke/${command}`, {
    method: 'POST',
    headers: { 'X-Twe-Token': host.token, 'X-Twe-Window': 'main', 'Content-Type': 'application/json' },
    body: JSON.stringify(args),
  });
  const answer = await reply.json();
  if ('error' in answer) {
    throw new Error(`${command}: ${answer.error}`);
  }
  return answer.ok;
}

/**
 * The generated benchmark note of `bytes`, titled `title`, written into a new notebook of the
 * browser host; `statics` serves the benchmark pages. Resolves with the note's path and text.
 */
export async function writeGeneratedNote(host, browser, statics, bytes, title) {
  const generator = await browser.newPage();
  await generator.goto(`${statics.origin}/note-gen.html`);
  await generator.waitForFunction(() => typeof window.generatedNote === 'function');
  const text = (await generator.evaluate((n) => window.generatedNote(n), bytes)).replace(/^[^\n]*/, `# ${title}`);
  await generator.close();
  const notebook = await invoke(host, 'create_notebook', { preferredName: title, parentPath: null });
  const note = await invoke(host, 'create_note', { notebookPath: notebook, title });
  await invoke(host, 'write_note', { path: note, content: text, expectedContent: await invoke(host, 'read_note', { path: note }) });
  return { note, text };
}
