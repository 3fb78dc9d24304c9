import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { type ServeHost, startServeHost } from './serve-host';
import { eventually } from './ui-page';

// A host killed in the middle of an operation leaves its temporary files and
// staging folders behind; the next start removes them. A start never takes
// what another running instance still works in.

const cleanups: Array<() => Promise<unknown>> = [];
afterEach(async () => {
  while (cleanups.length > 0) await cleanups.pop()?.();
});

async function tempDir(prefix: string): Promise<string> {
  const dir = await mkdtemp(path.join(os.tmpdir(), prefix));
  cleanups.push(() => rm(dir, { recursive: true, force: true }));
  return dir;
}

async function start(home: string): Promise<ServeHost> {
  const host = await startServeHost({ home });
  cleanups.push(() => host.stop());
  return host;
}

async function ok<T>(host: ServeHost, command: string, args: Record<string, unknown>): Promise<T> {
  const answer = await host.invoke(command, args);
  expect(answer, `${command} ${JSON.stringify(args).slice(0, 120)}`).toHaveProperty('ok');
  return answer.ok as T;
}

/** The `.twe-` entries below the library's folder, the storage lock's file left out. */
async function leftovers(dataDir: string): Promise<string[]> {
  const entries = await readdir(dataDir, { recursive: true });
  return entries.filter((entry) => path.basename(entry).startsWith('.twe-') && entry !== '.twe-lock').sort();
}

/** Waits until the host's walk has taken every leftover. */
async function swept(host: ServeHost, what: string): Promise<void> {
  await eventually(async () => (await leftovers(host.dataDir)).length === 0, 10_000, what);
}

const firstEntry = (prefix: string) => async (dir: string) =>
  (await readdir(dir)).find((name) => name.startsWith(prefix));

/** A folder of `count` notes, each with an image of `imageBytes` random bytes: slow enough to import. */
async function importFolder(root: string, count: number, imageBytes: number): Promise<string> {
  const folder = path.join(root, 'Batch');
  await mkdir(path.join(folder, 'images'), { recursive: true });
  for (let index = 0; index < count; index += 1) {
    const name = `Note ${String(index).padStart(3, '0')}`;
    await writeFile(path.join(folder, 'images', `${index}.png`), randomBytes(imageBytes));
    await writeFile(path.join(folder, `${name}.md`), `# ${name}\n\n![picture](images/${index}.png)\n`);
  }
  return folder;
}

type Listed = Array<{ id: string; notes: Array<{ title: string }> }>;

const LARGE_TEXT = `# Large\n\n${'A line of the large note that is saved over and over.\n'.repeat(80_000)}`;

describe('the start-up sweep', () => {
  it('removes what a host killed during an import or a stream of saves left behind', { timeout: 120_000 }, async () => {
    const home = await tempDir('twe-e2e-home-');
    const sources = await tempDir('twe-e2e-import-');
    const folder = await importFolder(sources, 120, 256 * 1024);
    let host = await start(home);
    const notebook = await ok<string>(host, 'create_notebook', { preferredName: 'Crash' });
    const note = await ok<string>(host, 'create_note', { notebookPath: notebook, title: 'Large' });
    const noteDir = path.join(host.dataDir, 'Notebooks', notebook, 'Large');
    let confirmed = await ok<string>(host, 'read_note', { path: note });

    const kills = [
      {
        name: 'import',
        // The import is killed once its stage exists, while notes are still being staged.
        begin: () => {
          const args = { operation: 'import', paths: [folder], targetNotebookPath: notebook };
          void host.invoke('transfer_library', args).catch(() => undefined);
        },
        seen: () => firstEntry('.twe-stage-')(host.dataDir),
      },
      {
        name: 'saves',
        // Saves of a large note follow each other; the kill comes while one is being written.
        begin: () => {
          void (async () => {
            for (let round = 0; ; round += 1) {
              const text = `${LARGE_TEXT}\nround ${round}\n`;
              const args = { path: note, content: text, expectedContent: confirmed };
              const answer = await host.invoke('write_note', args);
              if (answer.ok !== null) return;
              confirmed = text;
            }
          })().catch(() => undefined);
        },
        seen: () => firstEntry('.twe-write-')(noteDir),
      },
    ];
    for (const kill of kills) {
      kill.begin();
      const entry = await eventually(kill.seen, 20_000, `${kill.name} temporary entry`);
      host.kill('SIGKILL');
      expect(await host.exited, kill.name).toEqual({ code: null, signal: 'SIGKILL' });
      const left = await leftovers(host.dataDir);
      const message = `${kill.name} left ${entry}: ${left.join(', ')}`;
      expect(left.some((name) => path.basename(name) === entry), message).toBe(true);

      // Staging folders go before the host is ready; temporary files deeper
      // down go with the walk it starts then.
      host = await start(home);
      const top = left.filter((name) => !name.includes(path.sep));
      expect(top.filter((name) => existsSync(path.join(host.dataDir, name))), 'once ready').toEqual([]);
      await swept(host, `the sweep after the ${kill.name} kill`);
      // What the killed operations did not finish is simply absent; the rest is served.
      const text = await ok<string>(host, 'read_note', { path: note });
      expect(text === confirmed || text.startsWith(LARGE_TEXT), 'the note holds a whole text').toBe(true);
      confirmed = text;
      const listed = await ok<Listed>(host, 'list_notebooks', {});
      expect(listed.find((item) => item.id === notebook)?.notes.map((item) => item.title)).toEqual(['Large']);
    }
  });

  it("leaves another running instance's import alone", { timeout: 120_000 }, async () => {
    const home = await tempDir('twe-e2e-home-');
    const sources = await tempDir('twe-e2e-import-');
    const count = 300;
    const folder = await importFolder(sources, count, 128 * 1024);
    const first = await start(home);
    const notebook = await ok<string>(first, 'create_notebook', { preferredName: 'Imports' });
    // An orphan of an earlier crash, which the second start must take.
    const orphan = path.join(first.dataDir, '.twe-stage-00000000-0000-4000-8000-000000000000');
    await mkdir(path.join(orphan, 'notebook'), { recursive: true });

    const began = performance.now();
    const args = { operation: 'import', paths: [folder], targetNotebookPath: notebook };
    const imported = first.invoke('transfer_library', args);
    const stage = await eventually(
      async () => {
        const names = await readdir(first.dataDir);
        return names.find((name) => name.startsWith('.twe-stage-') && path.join(first.dataDir, name) !== orphan);
      },
      20_000,
      'the live stage',
    );

    // The second start sweeps under the storage lock, which the import holds to its end.
    const second = await start(home);
    const secondReady = performance.now() - began;
    const answer = await imported;
    const importTook = performance.now() - began;
    expect(answer).toEqual({ ok: { path: notebook, noteCount: count } });
    console.log(
      `second start ready ${Math.round(secondReady)} ms after the import began; ` +
        `the import took ${Math.round(importTook)} ms`,
    );

    const listed = await ok<Listed>(second, 'list_notebooks', {});
    expect(listed.find((item) => item.id === notebook)?.notes.length).toBe(count);
    const gone = [stage, path.basename(orphan)];
    expect((await readdir(first.dataDir)).filter((name) => gone.includes(name))).toEqual([]);
    await swept(second, "the second start's walk");
  });
});
