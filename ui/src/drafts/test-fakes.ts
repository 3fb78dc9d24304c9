// Fakes shared by the drafts tests: a disk behind the content commands, and local storage.
import type { DraftStorage, DraftTransport } from './drafts-store';

export interface Gate {
  /** Lets the held calls go on. */
  open(): void;
}

/** A note library in memory that answers like the core: missing notes and conflicts are refused. */
export function fakeDisk(initial: Record<string, string>) {
  const files = new Map(Object.entries(initial));
  const writes: { path: string; content: string; expectedContent: string }[] = [];
  let writeGate: Promise<void> | null = null;
  let readGate: Promise<void> | null = null;

  function hold(assign: (gate: Promise<void> | null) => void): Gate {
    let release = () => {};
    assign(new Promise<void>((resolve) => (release = resolve)));
    return {
      open() {
        assign(null);
        release();
      },
    };
  }

  const transport: DraftTransport = {
    async read(path) {
      await (readGate ?? Promise.resolve());
      const text = files.get(path);
      if (text === undefined) {
        throw '笔记不存在或已移到回收站：' + path;
      }
      return text;
    },
    async readIfChanged(path, digest) {
      const text = await transport.read(path);
      // The text itself is a digest no two texts share.
      return { digest: text, text: text === digest ? null : text };
    },
    async write(path, content, expectedContent) {
      writes.push({ path, content, expectedContent });
      await (writeGate ?? Promise.resolve());
      const text = files.get(path);
      if (text === undefined) {
        throw '笔记不存在或已移到回收站：' + path;
      }
      if (text !== content && text !== expectedContent) {
        throw 'CONFLICT: 笔记已在别处修改';
      }
      files.set(path, content);
    },
  };

  return {
    files,
    writes,
    transport,
    /** Holds every write (already recorded) until the gate opens. */
    holdWrites: () => hold((gate) => (writeGate = gate)),
    /** Holds every read until the gate opens. */
    holdReads: () => hold((gate) => (readGate = gate)),
  };
}

/** Local storage in memory; `failWrites` makes setItem throw like a full quota. */
export function memoryStorage(entries: Record<string, string> = {}) {
  const items = new Map(Object.entries(entries));
  const storage = {
    failWrites: false as boolean,
    items,
    get length() {
      return items.size;
    },
    key: (index: number) => [...items.keys()][index] ?? null,
    getItem: (key: string) => items.get(key) ?? null,
    setItem(key: string, value: string) {
      if (storage.failWrites) {
        throw new Error('QuotaExceededError');
      }
      items.set(key, value);
    },
    removeItem(key: string) {
      items.delete(key);
    },
  } satisfies DraftStorage & Pick<Storage, 'key' | 'length'> & { failWrites: boolean; items: Map<string, string> };
  return storage;
}

/** Lets every queued promise reaction run. */
export async function settle(): Promise<void> {
  for (let turn = 0; turn < 100; turn += 1) {
    await Promise.resolve();
  }
}
