// Search as you type over a library of 10,000 notes (200 MB of mixed Chinese and ASCII Markdown,
// made like the core's search benchmark makes its library): from the last keystroke in the
// search box to the hits painted, less the 220 ms the box waits after a keystroke, against the
// time of `search_notes` itself for the same query, called the way the page calls it.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchChromium, median, repoRoot, report } from './common.mjs';

const ROUNDS = 5;
const DEBOUNCE_MS = 220;
const QUERY = 'Quokka';
const TOP_LEVEL = 25;
const CHILDREN = 3;
const NOTES_EACH = 100;
const SMALLEST_NOTE = 10_000;
const NOTE_SPREAD = 20_000;
// One note in this many holds the query, spread over the whole library, so every note is read.
const HIT_EVERY = 400;

const WORDS = [
  'the', 'note', 'editor', 'markdown', 'table', 'image', 'search', 'library', 'version', 'export', 'import', 'render',
  'window', 'layout', 'theme', 'color', 'draft', 'save', 'merge', 'column', 'heading', 'list', 'link', 'code', 'block',
  'inline', 'math', 'formula', 'value', 'result', 'report', 'meeting', 'plan', 'budget', 'design', 'review', 'release',
  'build', 'test', 'deploy', 'server', 'client', 'data', 'model', 'index', 'cache', 'file', 'folder', 'Monday',
  'Tuesday', 'Alpha', 'Beta', 'HTTP', 'JSON', 'API', 'CPU',
];

// A fixed-seed generator, so every run searches the same library.
let state = 0x9e3779b9;
function below(bound) {
  state ^= state << 13;
  state ^= state >>> 17;
  state ^= state << 5;
  return (state >>> 0) % bound;
}

function markdownLine() {
  const starts = ['## ', '- ', '1. ', '> ', '- [ ] ', '| ', '', '', ''];
  let line = starts[below(starts.length)];
  const parts = 1 + below(6);
  for (let part = 0; part < parts; part++) {
    if (below(2) === 0) {
      const length = 4 + below(30);
      for (let i = 0; i < length; i++) {
        line += String.fromCharCode(0x4e00 + below(0x9fa5 - 0x4e00));
      }
      line += below(3) ? '，' : '。';
    } else {
      const length = 2 + below(10);
      for (let i = 0; i < length; i++) {
        const word = WORDS[below(WORDS.length)];
        line += (below(8) ? word : `**${word}**`) + ' ';
      }
    }
  }
  return line;
}

function noteText(title, withQuery) {
  const lines = [`# ${title}`, ''];
  const size = SMALLEST_NOTE + below(NOTE_SPREAD + 1);
  let bytes = 0;
  while (bytes < size) {
    if (below(40) === 0) {
      lines.push('```js', 'const value = compute(input, 42);', '```');
    }
    const line = markdownLine();
    lines.push(line);
    bytes += Buffer.byteLength(line) + 1;
    if (below(5) === 0) {
      lines.push('');
    }
  }
  if (withQuery) {
    lines.splice(lines.length >> 1, 0, `A ${QUERY.toLowerCase()} crossed the ${QUERY} road.`);
  }
  return lines.join('\n') + '\n';
}

/** Whole note packages under `notebooks`; answers the number of notes holding the query. */
function makeLibrary(notebooks) {
  let index = 0;
  let hits = 0;
  for (let top = 0; top < TOP_LEVEL; top++) {
    const parent = path.join(notebooks, `Notebook ${top}`);
    for (let child = 0; child <= CHILDREN; child++) {
      const notebook = child === 0 ? parent : path.join(parent, `Child ${child}`);
      for (let note = 0; note < NOTES_EACH; note++, index++) {
        const title = `Note ${note}`;
        const pkg = path.join(notebook, title);
        mkdirSync(path.join(pkg, 'assets'), { recursive: true });
        mkdirSync(path.join(pkg, 'versions'));
        writeFileSync(path.join(pkg, '.note.json'), '{\n  "icon": "document",\n  "colorHex": null\n}');
        const withQuery = index % HIT_EVERY === HIT_EVERY / 2;
        hits += withQuery ? 1 : 0;
        writeFileSync(path.join(pkg, `${title}.md`), noteText(title, withQuery));
      }
    }
  }
  return hits;
}

function startHost(home) {
  const env = { ...process.env, HOME: home };
  delete env.XDG_DATA_HOME;
  const child = spawn(path.join(repoRoot, 'build', 'tarnwick-serve'), [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let output = '';
    child.once('exit', (code) => reject(new Error(`tarnwick-serve ended (${code}) before it was ready`)));
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /TarnwickEditor serving at (\S+)/.exec(output);
      if (match) {
        resolve({ url: match[1], stop: () => child.kill('SIGKILL') });
      }
    });
  });
}

const home = mkdtempSync(path.join(os.tmpdir(), 'twe-bench-search-'));
const started = Date.now();
const expectedHits = makeLibrary(path.join(home, '.local', 'share', 'TarnwickEditor', 'Notebooks'));
console.log(`search-as-you-type bench: ${TOP_LEVEL * (CHILDREN + 1) * NOTES_EACH} notes made in ${((Date.now() - started) / 1000).toFixed(1)} s`);

const host = await startHost(home);
const browser = await launchChromium();
const results = { ours: [], reference: [] };
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(host.url);
  // The whole library listed: the list of all notes counts every one.
  await page.locator('.twe-notes-header__count', { hasText: String(TOP_LEVEL * (CHILDREN + 1) * NOTES_EACH) }).waitFor({ timeout: 120_000 });
  const box = page.locator('.tw-detail-search input');

  /** The command alone, sent as the page sends it. */
  const reference = () =>
    page.evaluate(async (query) => {
      const token = new URLSearchParams(location.search).get('token');
      const begin = performance.now();
      const response = await fetch('/invoke/search_notes', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Twe-Window': 'main', 'X-Twe-Token': token },
        body: JSON.stringify({ query }),
      });
      const { ok } = await response.json();
      return { ms: performance.now() - begin, hits: ok.length };
    }, QUERY);

  /** Types the query and times its last keystroke to the frame after the hits appear. */
  const typed = async () => {
    await box.fill('');
    await page.locator('.twe-search-results').waitFor({ state: 'detached' });
    await page.evaluate(() => {
      const input = document.querySelector('.tw-detail-search input');
      window.__lastKey = 0;
      input.addEventListener('input', () => (window.__lastKey = performance.now()));
      window.__painted = new Promise((resolve) => {
        const seen = () => {
          const items = document.querySelectorAll('.twe-search-results__item');
          if (items.length === 0) {
            return false;
          }
          // The frame that shows the list, then the turn after it is drawn.
          requestAnimationFrame(() => setTimeout(() => resolve({ at: performance.now(), hits: items.length })));
          return true;
        };
        const observer = new MutationObserver(() => seen() && observer.disconnect());
        observer.observe(document.body, { childList: true, subtree: true });
      });
    });
    await box.pressSequentially(QUERY, { delay: 60 });
    const { at, hits, lastKey } = await page.evaluate(async () => ({ ...(await window.__painted), lastKey: window.__lastKey }));
    return { ms: at - lastKey - DEBOUNCE_MS, hits };
  };

  // Warm the caches and check that both find the planted notes.
  for (const measured of [await reference(), await typed()]) {
    if (measured.hits !== expectedHits) {
      throw new Error(`expected ${expectedHits} hits, found ${measured.hits}`);
    }
  }
  for (let round = 0; round < ROUNDS; round++) {
    for (const mode of round % 2 ? ['reference', 'ours'] : ['ours', 'reference']) {
      results[mode].push((mode === 'ours' ? await typed() : await reference()).ms);
    }
  }
} finally {
  await browser.close();
  host.stop();
  rmSync(home, { recursive: true, force: true });
}
const ok = report('ui-search-as-you-type', median(results.ours), median(results.reference), 1.3, 'ms');
process.exitCode = ok ? 0 : 1;
