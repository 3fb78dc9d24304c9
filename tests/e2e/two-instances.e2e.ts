import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { type Answer, type ServeHost, startServeHost } from './serve-host';

// Nothing stops a second start of the program on the same library. Two browser
// hosts on one HOME stand in for two running instances: their library
// operations must not interleave.

async function created(host: ServeHost, command: string, args: Record<string, unknown>): Promise<string> {
  const answer = await host.invoke(command, args);
  expect(typeof answer.ok, JSON.stringify(answer)).toBe('string');
  return answer.ok as string;
}

const ROUNDS = 30;
// Large enough that a write takes a while, so that the two hosts' saves overlap.
const FILLER = 'abcdefghijklmnop\n'.repeat(16 * 1024);

let home: string;
let hosts: ServeHost[] = [];

beforeAll(async () => {
  home = await mkdtemp(path.join(os.tmpdir(), 'twe-e2e-home-'));
  hosts = [await startServeHost({ home }), await startServeHost({ home })];
});

afterAll(async () => {
  await Promise.all(hosts.map((host) => host.stop()));
  await rm(home, { recursive: true, force: true });
});

describe('two hosts on one library', () => {
  const title = 'never interleave saves and renames: each save is applied or refused as a conflict';
  it(title, { timeout: 120_000 }, async () => {
    const [first, second] = hosts as [ServeHost, ServeHost];
    const notebook = await created(first, 'create_notebook', { preferredName: 'Shared' });
    const note = await created(first, 'create_note', { notebookPath: notebook, title: 'Race' });
    const spares = [
      await created(first, 'create_note', { notebookPath: notebook, title: 'Spare 0' }),
      await created(second, 'create_note', { notebookPath: notebook, title: 'Spare 1' }),
    ];
    const initial = (await second.invoke('read_note', { path: note })).ok as string;
    const notebookDir = path.join(first.dataDir, 'Notebooks', notebook);
    const file = path.join(notebookDir, 'Race', 'Race.md');
    expect(await readFile(file, 'utf8')).toBe(initial);

    // Every text a save may write, registered before it is sent.
    const texts = new Set([initial]);
    const applied: { base: string; text: string }[] = [];
    const refused: string[] = [];
    const unexpected: Answer[] = [];

    const save = async (host: ServeHost, tag: string) => {
      for (let round = 0; round < ROUNDS; round += 1) {
        const base = (await host.invoke('read_note', { path: note })).ok as string;
        const text = `# Race\n\n${tag} round ${round}\n${FILLER}`;
        texts.add(text);
        const answer = await host.invoke('write_note', { path: note, content: text, expectedContent: base });
        if ('ok' in answer && answer.ok === null) {
          applied.push({ base, text });
        } else if (typeof answer.error === 'string' && answer.error.startsWith('CONFLICT:')) {
          refused.push(answer.error);
        } else {
          unexpected.push(answer);
        }
      }
    };
    const rename = async (host: ServeHost, index: number) => {
      let current = spares[index] as string;
      for (let round = 0; round < ROUNDS; round += 1) {
        const answer = await host.invoke('rename_note', { path: current, newTitle: `Spare ${index} ${round}` });
        expect(answer.error, `rename ${index}/${round}`).toBeUndefined();
        current = (answer.ok as { to: string }).to;
      }
      return current;
    };

    let racing = true;
    const torn: number[] = [];
    const watch = async () => {
      while (racing) {
        const text = await readFile(file, 'utf8');
        if (!texts.has(text)) torn.push(text.length);
      }
    };

    const watcher = watch();
    const finished = Promise.all([save(first, 'first'), save(second, 'second'), rename(first, 0), rename(second, 1)]);
    const [, , finalSpare0, finalSpare1] = await finished.finally(async () => {
      racing = false;
      await watcher;
    });

    expect(unexpected).toEqual([]);
    expect(torn).toEqual([]);
    expect(applied.length + refused.length).toBe(2 * ROUNDS);
    expect(applied.length).toBeGreaterThan(0);
    // Saves that did not interleave form one chain from the first text: no two
    // applied saves replaced the same text, and the last one is on disk.
    const next = new Map<string, string>();
    for (const { base, text } of applied) {
      expect(next.has(base), 'two saves were applied over the same text').toBe(false);
      next.set(base, text);
    }
    let last = initial;
    let steps = 0;
    while (next.has(last)) {
      last = next.get(last) as string;
      steps += 1;
    }
    expect(steps).toBe(applied.length);
    expect(await readFile(file, 'utf8')).toBe(last);
    expect((await first.invoke('read_note', { path: note })).ok).toBe(last);

    // Every rename of both hosts reached the notebook's order.
    const order = JSON.parse(await readFile(path.join(notebookDir, '.order.json'), 'utf8')) as { notes: string[] };
    const names = ['Race', finalSpare0, finalSpare1].map((item) => path.basename(item));
    expect([...order.notes].sort()).toEqual(names.sort());

    const leftovers = (await readdir(first.dataDir, { recursive: true })).filter(
      (entry) => path.basename(entry).startsWith('.twe-') && entry !== '.twe-lock',
    );
    expect(leftovers).toEqual([]);
  });
});
