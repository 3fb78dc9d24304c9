import { createHash, randomInt } from 'node:crypto';
import { lstat, mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { request } from './http-request';
import { type Answer, type ServeHost, startServeHost } from './serve-host';

// The host is killed with SIGKILL at a random moment while notes are being
// saved and a folder is being imported. After each restart on the same HOME
// every note must hold a whole text, an import must be all there or not at
// all, and the library must still be served.

const ITERATIONS = Number(process.env.TWE_CRASH_ITERATIONS ?? 25);
const SEED = Number(process.env.TWE_CRASH_SEED ?? randomInt(2 ** 31));
// The kill lands this long after the saves start: long enough to fall before,
// inside and after the import.
const KILL_WINDOW_MS = [5, 450] as const;
const IMPORT_DELAY_MS = [0, 200] as const;
if (!Number.isInteger(ITERATIONS) || ITERATIONS < 1 || !Number.isInteger(SEED)) {
  throw new Error('TWE_CRASH_ITERATIONS and TWE_CRASH_SEED must be whole numbers');
}

interface NoteRecord {
  id: string;
  title: string;
  notebookPath: string;
}

interface NotebookRecord {
  id: string;
  name: string;
  notes: NoteRecord[];
  children: NotebookRecord[];
}

// A small generator so that a failing run can be repeated with its seed.
function generator(seed: number) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
  return {
    next,
    between: (low: number, high: number) => low + Math.floor(next() * (high - low + 1)),
    bytes: (count: number) => Buffer.from(Array.from({ length: count }, () => Math.floor(next() * 256))),
  };
}

// The schedule of kills has its own sequence, so a seed repeats it however many saves fit in.
const schedule = generator(SEED);
const content = generator(SEED ^ 0x5bd1e995);

async function ok<T>(host: ServeHost, command: string, args: Record<string, unknown>): Promise<T> {
  const answer = await host.invoke(command, args);
  expect(answer, `${command} ${JSON.stringify(args).slice(0, 200)}`).toHaveProperty('ok');
  return answer.ok as T;
}

const digest = (text: string | Buffer) => createHash('sha256').update(text).digest('hex');

// --- notes saved in the loop -------------------------------------------------

interface TrackedNote {
  id: string;
  /** The Markdown file relative to the notebooks root. */
  file: string;
  size: number;
  /** The text known to be on disk: the last acknowledged save. */
  confirmed: string;
  /** A save that was sent and not answered when the host died. */
  inFlight: string | undefined;
  /** Digests of every text the note ever held or was sent: versions must be among them. */
  history: Set<string>;
  saves: number;
}

const FILLER = 'The quick brown fox jumps over the lazy dog; 0123456789.\n'.repeat(6_000);

function noteText(note: TrackedNote, tag: string): string {
  // Now and then a small note is emptied, so an empty file on disk is legitimate only then.
  if (note.size < 1024 && content.next() < 0.1) return '';
  const title = path.posix.basename(note.id);
  const head = `# ${title}\n\n${tag}\n\n`;
  return head + FILLER.slice(0, Math.max(0, note.size - 2 * head.length)) + `\n${tag}\n`;
}

// --- the folder imported in the loop ----------------------------------------

interface ImportedNote {
  /** Path below the batch notebook, e.g. "Sub/Gamma". */
  place: string;
  text: string;
  /** Images in the order they are referenced: [alt, file name in images/]. */
  images: Array<[string, string]>;
}

const IMAGES = {
  'a.png': content.bytes(160 * 1024),
  'b.jpg': content.bytes(96 * 1024),
  'c.gif': content.bytes(48 * 1024),
};
type ImageName = keyof typeof IMAGES;

function importedNote(place: string, images: ImageName[]): ImportedNote {
  const up = place.includes('/') ? '../' : '';
  const title = path.posix.basename(place);
  let text = `# ${title}\n\nImported text of ${place}.\n`;
  const refs: Array<[string, string]> = [];
  images.forEach((image, index) => {
    const alt = `${title} picture ${index + 1}`;
    text += `\n![${alt}](${up}images/${image})\n\nParagraph ${index + 1} after it.\n`;
    refs.push([alt, image]);
  });
  return { place, text, images: refs };
}

const IMPORTED: ImportedNote[] = [
  importedNote('Alpha', ['a.png']),
  importedNote('Beta', ['b.jpg', 'c.gif']),
  importedNote('Delta', ['a.png', 'a.png', 'b.jpg']),
  importedNote('Epsilon', []),
  importedNote('Zeta', ['c.gif']),
  importedNote('Sub/Gamma', ['b.jpg']),
  importedNote('Sub/Theta', ['a.png', 'c.gif']),
];

// One folder per batch: the chosen folder holds just the batch's folder, so
// the import publishes it into the target with a single rename.
async function prepareImport(root: string, batch: string): Promise<string> {
  const chosen = path.join(root, batch);
  const top = path.join(chosen, batch);
  await mkdir(path.join(top, 'images'), { recursive: true });
  await mkdir(path.join(top, 'Sub'), { recursive: true });
  for (const [name, bytes] of Object.entries(IMAGES)) await writeFile(path.join(top, 'images', name), bytes);
  for (const note of IMPORTED) await writeFile(path.join(top, `${note.place}.md`), note.text);
  await writeFile(path.join(top, 'images', 'readme.txt'), 'not Markdown, not imported');
  return chosen;
}

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}';

// The text an import must produce: every local image points at its own copy in assets/.
function importedPattern(note: ImportedNote): RegExp {
  let pattern = '';
  let rest = note.text;
  for (const [alt, image] of note.images) {
    const written = `![${alt}](${note.place.includes('/') ? '../' : ''}images/${image})`;
    const at = rest.indexOf(written);
    pattern += escapeRegExp(rest.slice(0, at));
    pattern += `!\\[${escapeRegExp(alt)}\\]\\(assets/(${UUID})${escapeRegExp(path.extname(image))}\\)`;
    rest = rest.slice(at + written.length);
  }
  return new RegExp(`^${pattern}${escapeRegExp(rest)}$`);
}

async function entryNames(dir: string): Promise<string[]> {
  return (await readdir(dir)).sort();
}

// A published batch must be complete: every note, its text rewritten, each image copied once.
async function checkBatch(batchDir: string): Promise<void> {
  const notesIn = (folder: string) =>
    IMPORTED.filter((note) => path.posix.dirname(note.place) === folder).map((note) => path.posix.basename(note.place));
  expect(await entryNames(batchDir), `${batchDir} is partial`).toEqual([...notesIn('.'), 'Sub'].sort());
  expect(await entryNames(path.join(batchDir, 'Sub')), `${batchDir}/Sub is partial`).toEqual(notesIn('Sub').sort());
  for (const note of IMPORTED) {
    const title = path.posix.basename(note.place);
    const packageDir = path.join(batchDir, note.place);
    const packageEntries = ['.note.json', `${title}.md`, 'assets', 'versions'].sort();
    expect(await entryNames(packageDir), packageDir).toEqual(packageEntries);
    expect(await readFile(path.join(packageDir, '.note.json'), 'utf8')).toBe('{"icon":"document","colorHex":null}');
    expect(await readdir(path.join(packageDir, 'versions'))).toEqual([]);
    const text = await readFile(path.join(packageDir, `${title}.md`), 'utf8');
    const match = importedPattern(note).exec(text);
    expect(match, `${packageDir}: ${text.slice(0, 300)}`).not.toBeNull();
    const copies = new Map<string, string>();
    note.images.forEach(([, image], index) => {
      const uuid = (match as RegExpExecArray)[index + 1] as string;
      const copy = `${uuid}${path.extname(image)}`;
      expect(copies.get(image) ?? copy, `${note.place}: one copy per image`).toBe(copy);
      copies.set(image, copy);
    });
    expect(new Set(copies.values()).size).toBe(copies.size);
    const assets = await entryNames(path.join(packageDir, 'assets'));
    expect(assets, `${packageDir}/assets`).toEqual([...copies.values()].sort());
    for (const [image, copy] of copies) {
      const bytes = await readFile(path.join(packageDir, 'assets', copy));
      expect(bytes.equals(IMAGES[image as ImageName]), `${note.place}: ${copy} is ${image}`).toBe(true);
    }
  }
}

// --- the library as a whole ------------------------------------------------

function flatten(notebooks: NotebookRecord[]): { notebooks: NotebookRecord[]; notes: NoteRecord[] } {
  const all = { notebooks: [] as NotebookRecord[], notes: [] as NoteRecord[] };
  const walk = (list: NotebookRecord[]) => {
    for (const notebook of list) {
      all.notebooks.push(notebook);
      all.notes.push(...notebook.notes);
      walk(notebook.children);
    }
  };
  walk(notebooks);
  return all;
}

async function hiddenLeftovers(dataDir: string): Promise<string[]> {
  const entries = await readdir(dataDir, { recursive: true });
  return entries.filter((entry) => path.basename(entry).startsWith('.twe-') && entry !== '.twe-lock').sort();
}

async function bytesBelow(target: string): Promise<number> {
  const status = await lstat(target);
  if (!status.isDirectory()) return status.size;
  let total = 0;
  for (const name of await readdir(target)) total += await bytesBelow(path.join(target, name));
  return total;
}

async function describeLeftover(dataDir: string, entry: string): Promise<string> {
  const target = path.join(dataDir, entry);
  const isDirectory = (await lstat(target)).isDirectory();
  return `${entry}${isDirectory ? '/' : ''} (${Math.round((await bytesBelow(target)) / 1024)} KiB)`;
}

// The page a user opens, and the script it loads, must be served.
async function checkPage(host: ServeHost): Promise<void> {
  const page = await request(host.origin, `/?token=${host.token}`);
  expect(page.status).toBe(200);
  expect(page.body).toContain('<title>TarnwickEditor</title>');
  const script = /<script[^>]*\ssrc="\.?(\/assets\/[^"]+\.js)"/.exec(page.body)?.[1];
  expect(script, page.body).toBeDefined();
  const code = await request(host.origin, script as string, { headers: { Cookie: `twe-token=${host.token}` } });
  expect(code.status).toBe(200);
  expect(code.body.length).toBeGreaterThan(1000);
}

// --- the loop --------------------------------------------------------------

interface Batch {
  name: string;
  /** The import answered success: from then on the batch must be in the library. */
  answered: boolean;
}

interface LoopState {
  notebooksRoot: string;
  /** The notebook every batch is imported into. */
  imports: string;
  tracked: TrackedNote[];
  /** Notes nobody writes (the sample library) and their texts. */
  untouched: Map<string, string>;
  batches: Batch[];
  outcomes: { importAbsent: number; importWhole: number; inFlightApplied: number; inFlightLost: number };
  importTimes: number[];
  checkedNotes: number;
}

async function checkTrackedNote(host: ServeHost, state: LoopState, note: TrackedNote, listed: Set<string>) {
  const onDisk = await readFile(path.join(state.notebooksRoot, note.file), 'utf8');
  const allowed = note.inFlight === undefined ? [note.confirmed] : [note.confirmed, note.inFlight];
  expect(
    allowed.includes(onDisk),
    `${note.id} holds ${onDisk.length} bytes: neither its last saved text (${note.confirmed.length} bytes) ` +
      `nor the one in flight (${note.inFlight?.length ?? 'none'})`,
  ).toBe(true);
  if (note.inFlight !== undefined && note.inFlight !== note.confirmed) {
    state.outcomes[onDisk === note.inFlight ? 'inFlightApplied' : 'inFlightLost'] += 1;
  }
  note.confirmed = onDisk;
  note.inFlight = undefined;
  expect(await ok<string>(host, 'read_note', { path: note.id })).toBe(onDisk);
  expect(listed.has(note.id), `${note.id} is listed`).toBe(true);
  const versionsDir = path.join(state.notebooksRoot, note.id, 'versions');
  for (const version of (await readdir(versionsDir)).filter((name) => name.endsWith('.md'))) {
    const text = await readFile(path.join(versionsDir, version));
    expect(note.history.has(digest(text)), `${note.id}/versions/${version} is not a whole earlier text`).toBe(true);
  }
}

// Everything a restarted host must show.
async function verifyLibrary(host: ServeHost, state: LoopState): Promise<void> {
  const { notebooks, notes } = flatten(await ok<NotebookRecord[]>(host, 'list_notebooks', {}));
  for (const name of [...notebooks.map((n) => n.name), ...notes.map((n) => n.title)]) {
    expect(name.startsWith('.'), `hidden entry listed: ${name}`).toBe(false);
  }
  const listed = new Set(notes.map((note) => note.id));

  for (const note of state.tracked) {
    await checkTrackedNote(host, state, note, listed);
    state.checkedNotes += 1;
  }
  for (const [id, text] of state.untouched) {
    expect(await ok<string>(host, 'read_note', { path: id })).toBe(text);
    state.checkedNotes += 1;
  }

  const target = notebooks.find((notebook) => notebook.id === state.imports);
  expect(target, 'the import target is listed').toBeDefined();
  const present = new Set((target as NotebookRecord).children.map((child) => child.name));
  const known = new Set(state.batches.map((batch) => batch.name));
  expect([...present].filter((name) => !known.has(name)), 'notebooks no import made').toEqual([]);
  for (const batch of state.batches) {
    if (!present.has(batch.name)) {
      expect(batch.answered, `${batch.name} was acknowledged but is missing`).toBe(false);
      continue;
    }
    await checkBatch(path.join(state.notebooksRoot, state.imports, batch.name));
    state.checkedNotes += IMPORTED.length;
  }

  const expectedIds = [
    ...state.untouched.keys(),
    ...state.tracked.map((note) => note.id),
    ...state.batches
      .filter((batch) => present.has(batch.name))
      .flatMap((batch) => IMPORTED.map((note) => `${state.imports}/${batch.name}/${note.place}`)),
  ];
  expect([...listed].sort()).toEqual(expectedIds.sort());

  await checkPage(host);
}

// Saves every tracked note over and over and imports one batch, until the host is
// killed `killDelay` ms in. Resolves once the host is gone.
async function crashWhileWriting(
  host: ServeHost,
  state: LoopState,
  iteration: number,
  killDelay: number,
  importDelay: number,
  sources: string,
): Promise<void> {
  const batch: Batch = { name: `Batch ${iteration}`, answered: false };
  const chosen = await prepareImport(sources, batch.name);
  let killed = false;
  const failures: unknown[] = [];

  // A request cut off by the kill is expected; any other failure is not.
  const guarded = async (command: string, args: Record<string, unknown>): Promise<Answer | undefined> => {
    try {
      return await host.invoke(command, args);
    } catch (error) {
      if (!killed) failures.push(error);
      return undefined;
    }
  };

  const saveStream = async (note: TrackedNote) => {
    while (!killed) {
      note.saves += 1;
      const text = noteText(note, `iteration ${iteration} save ${note.saves}`);
      note.history.add(digest(text));
      note.inFlight = text;
      const answer = await guarded('write_note', { path: note.id, content: text, expectedContent: note.confirmed });
      if (answer === undefined) return;
      if (answer.ok !== null || 'error' in answer) {
        failures.push(new Error(`${note.id}: write_note answered ${JSON.stringify(answer)}`));
        return;
      }
      note.confirmed = text;
      note.inFlight = undefined;
    }
  };

  const importStream = async () => {
    await new Promise((resolve) => setTimeout(resolve, importDelay));
    if (killed) return;
    state.batches.push(batch);
    const started = performance.now();
    const answer = await guarded('transfer_library', {
      operation: 'import',
      paths: [chosen],
      targetNotebookPath: state.imports,
    });
    if (answer === undefined) return;
    if (JSON.stringify(answer.ok) !== JSON.stringify({ path: state.imports, noteCount: IMPORTED.length })) {
      failures.push(new Error(`import answered ${JSON.stringify(answer)}`));
      return;
    }
    batch.answered = true;
    state.importTimes.push(Math.round(performance.now() - started));
  };

  const kill = new Promise<void>((resolve) =>
    setTimeout(() => {
      killed = true;
      host.kill('SIGKILL');
      resolve();
    }, killDelay),
  );
  await Promise.all([kill, importStream(), ...state.tracked.map(saveStream)]);
  expect(await host.exited).toEqual({ code: null, signal: 'SIGKILL' });
  expect(failures).toEqual([]);
}

async function trackNote(host: ServeHost, notebook: string, title: string, size: number): Promise<TrackedNote> {
  const id = await ok<string>(host, 'create_note', { notebookPath: notebook, title });
  const note: TrackedNote = {
    id,
    file: path.join(id, `${path.posix.basename(id)}.md`),
    size,
    confirmed: '',
    inFlight: undefined,
    history: new Set(),
    saves: 0,
  };
  const created = await ok<string>(host, 'read_note', { path: id });
  const known = noteText(note, 'before the loop') || 'not empty before the loop';
  note.history.add(digest(created)).add(digest(known));
  expect(await host.invoke('write_note', { path: id, content: known, expectedContent: created })).toEqual({ ok: null });
  note.confirmed = known;
  return note;
}

let home = '';
let sources = '';
let host: ServeHost | undefined;

afterAll(async () => {
  await host?.stop();
  if (home) await rm(home, { recursive: true, force: true });
  if (sources) await rm(sources, { recursive: true, force: true });
});

describe('killing the host at random moments', () => {
  const title = 'leaves whole notes, whole or absent imports and a library that is served again';
  it(title, { timeout: 180_000 }, async () => {
    console.log(`crash loop: seed ${SEED} (TWE_CRASH_SEED=${SEED} repeats it), ${ITERATIONS} iterations`);
    home = await mkdtemp(path.join(os.tmpdir(), 'twe-e2e-home-'));
    sources = await mkdtemp(path.join(os.tmpdir(), 'twe-e2e-import-'));
    host = await startServeHost({ home });

    // The first start made the sample library: its notes must come through unchanged.
    const untouched = new Map<string, string>();
    for (const note of flatten(await ok<NotebookRecord[]>(host, 'list_notebooks', {})).notes) {
      untouched.set(note.id, await ok<string>(host, 'read_note', { path: note.id }));
    }
    expect(untouched.size).toBeGreaterThan(0);

    const notebook = await ok<string>(host, 'create_notebook', { preferredName: 'Crash' });
    const state: LoopState = {
      notebooksRoot: path.join(host.dataDir, 'Notebooks'),
      imports: await ok<string>(host, 'create_notebook', { preferredName: 'Imports' }),
      tracked: [
        await trackNote(host, notebook, 'Large one', content.between(200, 300) * 1024),
        await trackNote(host, notebook, 'Large two', content.between(200, 300) * 1024),
        await trackNote(host, notebook, 'Small one', 300),
        await trackNote(host, notebook, 'Small two', 700),
      ],
      untouched,
      batches: [],
      outcomes: { importAbsent: 0, importWhole: 0, inFlightApplied: 0, inFlightLost: 0 },
      importTimes: [],
      checkedNotes: 0,
    };
    await verifyLibrary(host, state);

    const leftoversSeen = new Map<string, string>();
    for (let iteration = 0; iteration < ITERATIONS; iteration += 1) {
      const killDelay = schedule.between(...KILL_WINDOW_MS);
      const importDelay = schedule.between(...IMPORT_DELAY_MS);
      await crashWhileWriting(host, state, iteration, killDelay, importDelay, sources);

      const fresh = (await hiddenLeftovers(host.dataDir)).filter((entry) => !leftoversSeen.has(entry));
      for (const entry of fresh) leftoversSeen.set(entry, await describeLeftover(host.dataDir, entry));
      if (fresh.length > 0) {
        const left = fresh.map((entry) => leftoversSeen.get(entry)).join(', ');
        console.log(`iteration ${iteration} (kill at ${killDelay} ms, import at ${importDelay} ms) left: ${left}`);
      }

      host = await startServeHost({ home });
      await verifyLibrary(host, state);
      const batch = `Batch ${iteration}`;
      if (state.batches.some((started) => started.name === batch)) {
        const whole = (await entryNames(path.join(state.notebooksRoot, state.imports))).includes(batch);
        state.outcomes[whole ? 'importWhole' : 'importAbsent'] += 1;
      }
    }

    const stillThere = await hiddenLeftovers(host.dataDir);
    const gone = [...leftoversSeen.keys()].filter((entry) => !stillThere.includes(entry));
    const { outcomes, importTimes } = state;
    const kinds = new Map<string, number>();
    for (const entry of leftoversSeen.keys()) {
      const kind = /^\.twe-[a-z]+-/.exec(path.basename(entry))?.[0] ?? path.basename(entry);
      kinds.set(kind, (kinds.get(kind) ?? 0) + 1);
    }
    console.log(
      [
        `crash loop: ${ITERATIONS} iterations, ${state.checkedNotes} note checks (seed ${SEED})`,
        `imports started ${outcomes.importAbsent + outcomes.importWhole}: ` +
          `whole ${outcomes.importWhole}, absent ${outcomes.importAbsent}`,
        importTimes.length > 0
          ? `acknowledged imports took ${Math.min(...importTimes)}-${Math.max(...importTimes)} ms`
          : 'no import was acknowledged',
        `saves in flight at the kill: applied ${outcomes.inFlightApplied}, not applied ${outcomes.inFlightLost}`,
        `saves sent: ${state.tracked.map((note) => `${path.posix.basename(note.id)} ${note.saves}`).join(', ')}`,
        `.twe- leftovers after kills: ${leftoversSeen.size} ` +
          `(${[...kinds].map(([kind, count]) => `${kind}* ${count}`).join(', ') || 'none'}); ` +
          `still present after restarts: ${stillThere.length}, gone by the end: ${gone.length}`,
      ].join('\n'),
    );
  });
});
