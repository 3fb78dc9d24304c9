import { ChangeSet } from '@codemirror/state';
import { describe, expect, it, vi } from 'vitest';
import type { PathChange } from '../shell/commands';
import { replayJournal } from './draft-journal';
import { createDraftsStore, type DraftJournals, type DraftsStore, PERSIST_INTERVAL_MS, STORAGE_DOCUMENT_LIMIT } from './drafts-store';
import { fakeDisk, memoryStorage, settle } from './test-fakes';

const KEY = 'tarnwick-editor.drafts.main';

function setup(files: Record<string, string> = { 'N/a': '# a\none', 'N/b': '# b\ntwo' }, stored?: string) {
  const disk = fakeDisk(files);
  const storage = memoryStorage(stored === undefined ? {} : { [KEY]: stored });
  const store = createDraftsStore({ transport: disk.transport, storage, label: 'main' });
  return { disk, storage, store };
}

function doc(store: DraftsStore, path: string) {
  return store.documents.get(path);
}

describe('start-up recovery', () => {
  const good = { path: 'N/a', base: '# a\none', draft: '# a\nedited', saving: true, error: 'old' };

  it.each([
    ['valid entries', JSON.stringify([good]), ['N/a']],
    ['entries of the wrong shape are skipped', JSON.stringify([good, null, 7, { path: 'N/b', base: 1, draft: 'x' }]), ['N/a']],
    ['entries without unsaved edits are skipped', JSON.stringify([{ path: 'N/b', base: 'x', draft: 'x' }]), []],
    ['a value that is not an array', JSON.stringify({ path: 'N/a' }), []],
    ['unparseable text', '[{', []],
  ])('%s', (_case, stored, paths) => {
    const { store } = setup(undefined, stored);
    expect([...store.documents.keys()]).toEqual(paths);
    for (const path of paths) {
      expect(doc(store, path)).toEqual({ ...good, saving: false, error: '发现上次未保存的草稿' });
    }
  });

  it('saves a recovered draft from the base it was edited on', async () => {
    const { disk, store, storage } = setup(undefined, JSON.stringify([good]));
    await store.flush();
    expect(disk.writes).toEqual([{ path: 'N/a', content: '# a\nedited', expectedContent: '# a\none' }]);
    expect(doc(store, 'N/a')).toMatchObject({ base: '# a\nedited', saving: false, missing: false });
    expect(doc(store, 'N/a')?.error).toBeUndefined();
    expect(storage.items.has(KEY)).toBe(false);
  });

  it('starts empty when local storage cannot be read', () => {
    const disk = fakeDisk({});
    const storage = { getItem: () => { throw new Error('denied'); }, setItem() {}, removeItem() {} };
    const store = createDraftsStore({ transport: disk.transport, storage, label: 'main' });
    expect(store.documents.size).toBe(0);
  });
});

describe('persisting and notifying', () => {
  it('keeps only unsaved documents under the window key, fields in order, and notifies with a new version', async () => {
    const { store, storage } = setup();
    const listener = vi.fn();
    store.subscribe(listener);
    await store.open('N/a');
    await store.open('N/b');
    const before = store.snapshot();
    store.stage('N/b', '# b\nchanged');
    expect(store.snapshot()).toBe(before + 1);
    expect(listener).toHaveBeenCalledTimes(3);
    const now = vi.spyOn(Date, 'now').mockReturnValue(1234);
    await store.persistNow();
    now.mockRestore();
    expect(storage.items.get(KEY)).toBe('[{"path":"N/b","base":"# b\\ntwo","draft":"# b\\nchanged","saving":false,"written":1234}]');
    await store.save('N/b');
    await store.persistNow();
    expect(storage.items.has(KEY)).toBe(false);
  });

  it('writes local storage at most once per interval while typing goes on, and at once when asked', async () => {
    vi.useFakeTimers();
    try {
      const { store, storage } = setup();
      await store.open('N/a');
      const writes = vi.spyOn(storage, 'setItem');
      for (const text of ['# a\n1', '# a\n12', '# a\n123']) {
        store.stage('N/a', text);
        await vi.advanceTimersByTimeAsync(PERSIST_INTERVAL_MS / 4);
      }
      expect(writes).toHaveBeenCalledTimes(0);
      await vi.advanceTimersByTimeAsync(PERSIST_INTERVAL_MS);
      expect(writes).toHaveBeenCalledTimes(1);
      expect(JSON.parse(storage.items.get(KEY) as string)[0].draft).toBe('# a\n123');
      store.stage('N/a', '# a\n1234');
      await store.persistNow();
      expect(writes).toHaveBeenCalledTimes(2);
      expect(JSON.parse(storage.items.get(KEY) as string)[0].draft).toBe('# a\n1234');
    } finally {
      vi.useRealTimers();
    }
  });

  it('marks unsaved documents when the cache cannot be written, and saving still works', async () => {
    const { disk, store, storage } = setup();
    await store.open('N/a');
    await store.open('N/b');
    storage.failWrites = true;
    store.stage('N/a', '# a\nnew');
    await store.persistNow();
    expect(doc(store, 'N/a')?.error).toBe('草稿恢复缓存写入失败：QuotaExceededError');
    expect(doc(store, 'N/b')?.error).toBeUndefined();
    await store.save('N/a');
    expect(disk.files.get('N/a')).toBe('# a\nnew');
    expect(doc(store, 'N/a')?.error).toBeUndefined();
  });

  it('stops calling a listener after unsubscribing', async () => {
    const { store } = setup();
    const listener = vi.fn();
    store.subscribe(listener)();
    await store.open('N/a');
    expect(listener).not.toHaveBeenCalled();
  });
});

describe("the core's journal", () => {
  // A window's journal as the core keeps it: lines appended, or replaced by one.
  function journalled(files: Record<string, string> = { 'N/a': '# a\none', 'N/b': '# b\ntwo' }, options: { stored?: string; journal?: string } = {}) {
    const disk = fakeDisk(files);
    const storage = memoryStorage(options.stored === undefined ? {} : { [KEY]: options.stored });
    const kept = { journal: options.journal ?? '', fail: false };
    const writes: { record: string; replace: boolean }[] = [];
    const journals: DraftJournals = {
      read: vi.fn(async (only?: string) => (kept.journal === '' || (only !== undefined && only !== 'main') ? [] : [{ label: 'main', journal: kept.journal }])),
      async write(write) {
        if (kept.fail) {
          throw new Error('disk full');
        }
        writes.push(write);
        kept.journal = write.replace ? (write.record === '' ? '' : write.record + '\n') : kept.journal + write.record + '\n';
      },
    };
    const store = createDraftsStore({ transport: disk.transport, storage, journals, label: 'main' });
    return { disk, storage, store, kept, writes, journals };
  }

  // Types into the text the store holds for `path`, as the editor reports it.
  function type(store: DraftsStore, path: string, at: number, insert: string): void {
    const startText = store.documents.get(path)!.draftText;
    const changes = ChangeSet.of({ from: at, insert }, startText.length);
    store.stage(path, changes.apply(startText), { changes, startText });
  }

  it('starts with a snapshot, then journals only the changes typed, which replay to the draft', async () => {
    const { store, kept, writes } = journalled();
    await store.open('N/a');
    type(store, 'N/a', 7, '!');
    await store.persistNow();
    type(store, 'N/a', 8, ' and more');
    type(store, 'N/a', 0, '');
    await store.persistNow();
    expect(writes.map((write) => write.replace)).toEqual([true, false]);
    expect(JSON.parse(writes[1]!.record)).toMatchObject({ path: 'N/a' });
    expect(writes[1]!.record.length).toBeLessThan(80);
    expect(replayJournal(kept.journal)).toEqual([expect.objectContaining({ path: 'N/a', base: '# a\none', draft: '# a\none! and more' })]);
  });

  it.each([
    ['a save', async (store: DraftsStore) => store.save('N/a')],
    ['a text from elsewhere', async (store: DraftsStore) => store.stage('N/a', '# a\nreplaced')],
  ])('writes a new snapshot after %s', async (_case, change) => {
    const { store, kept, writes } = journalled();
    await store.open('N/a');
    await store.open('N/b');
    type(store, 'N/a', 7, '!');
    type(store, 'N/b', 7, '?');
    await store.persistNow();
    await change(store);
    await store.persistNow();
    expect(writes.at(-1)?.replace).toBe(true);
    expect(replayJournal(kept.journal).map((entry) => [entry.path, entry.draft])).toEqual(
      [...store.documents.values()].filter((document) => store.unsaved(document.path)).map((document) => [document.path, document.draft]),
    );
  });

  it('keeps the saved text of an open note, so typing into it after a save needs no snapshot, and empties once nothing is open', async () => {
    const { store, kept, writes } = journalled();
    await store.open('N/a');
    type(store, 'N/a', 0, 'x');
    await store.flush();
    expect(replayJournal(kept.journal)).toEqual([]);
    const afterSave = writes.length;
    type(store, 'N/a', 0, 'y');
    await store.persistNow();
    expect(writes.slice(afterSave).map((write) => write.replace)).toEqual([false]);
    expect(replayJournal(kept.journal)).toEqual([expect.objectContaining({ path: 'N/a', base: 'x# a\none', draft: 'yx# a\none' })]);
    await store.flush();
    store.forget('N/a');
    await store.persistNow();
    expect(kept.journal).toBe('');
  });

  it.each([
    ['local storage fails, the journal keeps the draft', { storage: true, journal: false }, undefined],
    ['the journal fails, local storage keeps the draft', { storage: false, journal: true }, undefined],
    ['both fail', { storage: true, journal: true }, '草稿恢复缓存写入失败：disk full'],
  ])('reports a failed mirror only when no mirror holds the draft: %s', async (_case, fail, error) => {
    const { store, storage, kept } = journalled();
    await store.open('N/a');
    storage.failWrites = fail.storage;
    kept.fail = fail.journal;
    type(store, 'N/a', 0, 'x');
    await store.persistNow();
    expect(doc(store, 'N/a')?.error).toBe(error);
  });

  it('leaves a draft too large for local storage to the journal while the journal works, and stores it when the journal fails', async () => {
    const large = '# a\n' + 'x'.repeat(STORAGE_DOCUMENT_LIMIT / 2);
    const { store, storage, kept } = journalled({ 'N/a': large, 'N/b': '# b\ntwo' });
    await store.open('N/a');
    await store.open('N/b');
    type(store, 'N/a', 0, 'x');
    type(store, 'N/b', 0, 'y');
    await store.persistNow();
    const stored = () => (JSON.parse(storage.items.get(KEY) ?? '[]') as { path: string }[]).map((entry) => entry.path);
    expect(stored()).toEqual(['N/b']);
    expect(replayJournal(kept.journal).map((entry) => entry.path)).toEqual(['N/a', 'N/b']);
    kept.fail = true;
    type(store, 'N/a', 0, 'x');
    await store.persistNow();
    expect(stored()).toEqual(['N/a', 'N/b']);
  });

  it.each([
    ['the journal written later', { storage: 10, journal: 20 }, '# b\nnewer'],
    ['local storage written later (the page outlived the core)', { storage: 30, journal: 20 }, '# b\nin storage'],
    ['the same time', { storage: 20, journal: 20 }, '# b\nnewer'],
    ['mirrors that do not say when', { storage: undefined, journal: undefined }, '# b\nnewer'],
  ])('recovers at start-up a draft only the journal holds, and where both hold one, the one of %s', async (_case, written, expected) => {
    const big = { path: 'N/a', base: '# a\none', draft: '# a\nlarge draft', saving: false };
    const stored = { path: 'N/b', base: '# b\ntwo', draft: '# b\nin storage', saving: false, written: written.storage };
    const journal = [
      JSON.stringify({ snapshot: [big, { ...stored, draft: '# b\nnew' }], written: 5 }),
      JSON.stringify({ path: 'N/b', changes: [7, [0, 'er']], written: written.journal }),
      '{"cut',
    ].join('\n');
    const { store, journals } = journalled(undefined, { stored: JSON.stringify([stored]), journal });
    expect(await store.open('N/a')).toBe('# a\nlarge draft');
    // Other windows' journals may hold whole notes; the store reads its own alone.
    expect(journals.read).toHaveBeenCalledWith('main');
    expect(await store.open('N/b')).toBe(expected);
    expect(doc(store, 'N/a')?.error).toBe('发现上次未保存的草稿');
  });
});

describe('open and stage', () => {
  it('reads a note once and keeps the draft afterwards', async () => {
    const { disk, store } = setup();
    const read = vi.spyOn(disk.transport, 'read');
    const [first, second] = await Promise.all([store.open('N/a'), store.open('N/a')]);
    expect([first, second]).toEqual(['# a\none', '# a\none']);
    store.stage('N/a', '# a\nmine');
    await expect(store.open('N/a')).resolves.toBe('# a\nmine');
    expect(read).toHaveBeenCalledTimes(2);
    expect(store.documents.size).toBe(1);
  });

  it('refuses to stage a note that was never opened', () => {
    const { store } = setup();
    expect(() => store.stage('N/a', 'x')).toThrow('笔记尚未加载，不能保存');
  });

  it('passes a failed read through', async () => {
    const { store } = setup();
    await expect(store.open('N/gone')).rejects.toContain('笔记不存在或已移到回收站');
    expect(store.documents.size).toBe(0);
  });
});

describe('saving', () => {
  it('writes again after typing during a slow write, expecting the first write on disk', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nv1');
    const gate = disk.holdWrites();
    const saving = store.save('N/a');
    await settle();
    expect(doc(store, 'N/a')?.saving).toBe(true);
    store.stage('N/a', '# a\nv2');
    const second = store.save('N/a');
    gate.open();
    await Promise.all([saving, second]);
    expect(disk.writes).toEqual([
      { path: 'N/a', content: '# a\nv1', expectedContent: '# a\none' },
      { path: 'N/a', content: '# a\nv2', expectedContent: '# a\nv1' },
    ]);
    expect(disk.files.get('N/a')).toBe('# a\nv2');
    expect(doc(store, 'N/a')).toMatchObject({ base: '# a\nv2', draft: '# a\nv2', saving: false });
  });

  it.each([
    ['a conflict', (files: Map<string, string>) => files.set('N/a', '# a\nelsewhere'), 'CONFLICT: 笔记已在别处修改'],
    ['a missing note', (files: Map<string, string>) => files.delete('N/a'), '笔记不存在或已移到回收站：N/a'],
  ])('keeps the draft and reports %s', async (_case, change, message) => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nmine');
    change(disk.files);
    await expect(store.save('N/a')).rejects.toBe(message);
    expect(doc(store, 'N/a')).toMatchObject({ draft: '# a\nmine', base: '# a\none', saving: false, error: message });
  });

  it('flushes in order and stops at the first failure', async () => {
    const { disk, store } = setup({ 'N/a': 'a', 'N/b': 'b', 'N/c': 'c' });
    for (const path of ['N/a', 'N/b', 'N/c']) {
      await store.open(path);
      store.stage(path, path + ' edited');
    }
    disk.files.set('N/b', 'b elsewhere');
    await expect(store.flush()).rejects.toMatch(/^CONFLICT:/);
    expect(disk.writes.map((write) => write.path)).toEqual(['N/a', 'N/b']);
    expect(disk.files.get('N/c')).toBe('c');
  });

  it('does nothing for a note without unsaved edits', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    await store.save('N/a');
    await store.save('N/none');
    expect(disk.writes).toEqual([]);
  });
});

describe('checkExternal', () => {
  it.each([
    ['unchanged disk leaves everything', '# a\none', null, { base: '# a\none', draft: '# a\none' }],
    ['an unedited note follows the disk', '# a\nnew', null, { base: '# a\nnew', draft: '# a\nnew' }],
    [
      'unsaved edits meet a changed disk',
      '# a\nnew',
      '# a\nmine',
      { base: '# a\none', draft: '# a\nmine', external: '# a\nnew', error: 'CONFLICT: 检测到外部修改，你的编辑仍保留在草稿中' },
    ],
  ])('%s', async (_case, onDisk, edit, expected) => {
    const { disk, store } = setup();
    await store.open('N/a');
    if (edit !== null) {
      store.stage('N/a', edit);
    }
    disk.files.set('N/a', onDisk);
    await store.checkExternal('N/a');
    expect(doc(store, 'N/a')).toEqual({ path: 'N/a', saving: false, ...expected });
  });

  it('marks a vanished note missing and clears the mark when it returns unchanged', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nmine');
    disk.files.delete('N/a');
    await store.checkExternal('N/a');
    expect(doc(store, 'N/a')).toMatchObject({ missing: true, error: '无法读取笔记：笔记不存在或已移到回收站：N/a' });
    const version = store.snapshot();
    await store.checkExternal('N/a');
    expect(store.snapshot()).toBe(version);
    disk.files.set('N/a', '# a\none');
    await store.checkExternal('N/a');
    expect(doc(store, 'N/a')).toEqual({ path: 'N/a', base: '# a\none', draft: '# a\nmine', saving: false });
  });

  it('reports other read failures without marking the note missing', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    vi.spyOn(disk.transport, 'read').mockRejectedValueOnce('Permission denied');
    await store.checkExternal('N/a');
    expect(doc(store, 'N/a')).toMatchObject({ missing: false, error: '无法读取笔记：Permission denied' });
  });

  it.each<[string, (store: DraftsStore, disk: ReturnType<typeof fakeDisk>) => Promise<unknown>]>([
    ['the document began saving', async (store, disk) => {
      disk.holdWrites();
      void store.save('N/a').catch(() => undefined);
    }],
    ['a save changed its base', (store) => store.save('N/a')],
    ['its path changed', (store) => store.relocate({ kind: 'note', from: 'N/a', to: 'N/z' })],
    ['it was replaced', (store) => store.useDisk('N/a')],
  ])('discards the disk text when %s during the read', async (_case, meanwhile) => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nmine');
    let answer = (_text: string) => {};
    vi.spyOn(disk.transport, 'read').mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    const check = store.checkExternal('N/a');
    await meanwhile(store, disk);
    const version = store.snapshot();
    const documents = [...store.documents.values()].map((document) => ({ ...document }));
    answer('# a\nfrom elsewhere');
    await check;
    expect(store.snapshot()).toBe(version);
    expect([...store.documents.values()]).toEqual(documents);
  });

  it('names the text it last saw on disk, so an unchanged note comes back as its digest alone', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nmine');
    const checks = vi.spyOn(disk.transport, 'readIfChanged');
    const answers = async () => Promise.all(checks.mock.results.map((result) => result.value));
    await store.checkExternal('N/a');
    await store.checkExternal('N/a');
    disk.files.set('N/a', '# a\nfrom elsewhere');
    await store.checkExternal('N/a');
    await store.checkExternal('N/a');
    expect((await answers()).map((answer) => answer.text)).toEqual(['# a\none', null, '# a\nfrom elsewhere', null]);
    expect(doc(store, 'N/a')).toMatchObject({ base: '# a\none', draft: '# a\nmine', external: '# a\nfrom elsewhere' });
  });

  it('skips a document that is saving', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', '# a\nmine');
    const gate = disk.holdWrites();
    const saving = store.save('N/a');
    const read = vi.spyOn(disk.transport, 'read');
    await store.checkExternal('N/a');
    expect(read).not.toHaveBeenCalled();
    gate.open();
    await saving;
  });
});

describe('dismissing and showing problems', () => {
  it('hides a problem until shown again, and drops a clean missing note', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    await store.open('N/b');
    store.stage('N/a', '# a\nmine');
    disk.files.delete('N/a');
    disk.files.delete('N/b');
    await store.checkExternal('N/a');
    await store.checkExternal('N/b');
    store.dismissError('N/a');
    store.dismissError('N/b');
    expect(doc(store, 'N/a')?.dismissedError).toBe(doc(store, 'N/a')?.error);
    expect(store.documents.has('N/b')).toBe(false);
    store.showErrors();
    expect(doc(store, 'N/a')?.dismissedError).toBeUndefined();
  });
});

describe('pruneClosed', () => {
  it.each([
    ['a clean closed note', () => undefined, 1, false],
    ['a clean open note', () => undefined, 0, true],
    ['a closed note with unsaved edits', (store: DraftsStore) => store.stage('N/a', 'edited'), 0, false],
    [
      'a clean closed note with a conflict text',
      async (store: DraftsStore, files: Map<string, string>) => {
        store.stage('N/a', 'edited');
        files.set('N/a', 'elsewhere');
        await store.checkExternal('N/a');
        store.stage('N/a', '# a\none');
      },
      0,
      false,
    ],
    [
      'a clean closed note that went missing',
      async (store: DraftsStore, files: Map<string, string>) => {
        files.delete('N/a');
        await store.checkExternal('N/a');
      },
      1,
      false,
    ],
    [
      'a clean closed note with a save error',
      async (store: DraftsStore, files: Map<string, string>) => {
        files.set('N/a', 'changed');
        store.stage('N/a', 'edited');
        await store.save('N/a').catch(() => undefined);
        store.stage('N/a', '# a\none');
      },
      0,
      false,
    ],
  ])('%s', async (_case, prepare, removed, open) => {
    const { disk, store } = setup();
    await store.open('N/a');
    await prepare(store, disk.files);
    expect(store.pruneClosed(new Set(open ? ['N/a'] : []))).toBe(removed);
    expect(store.documents.has('N/a')).toBe(removed === 0);
  });

  it('keeps a closed note whose save is running', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', 'edited');
    const gate = disk.holdWrites();
    const saving = store.save('N/a');
    store.stage('N/a', '# a\none');
    expect(store.pruneClosed(new Set())).toBe(0);
    gate.open();
    await saving;
  });
});

describe('useDisk and forget', () => {
  it('replaces the draft with the disk text after the running save', async () => {
    const { disk, store } = setup();
    await store.open('N/a');
    store.stage('N/a', 'mine');
    disk.files.set('N/a', 'elsewhere');
    await store.checkExternal('N/a');
    await store.useDisk('N/a');
    expect(doc(store, 'N/a')).toEqual({ path: 'N/a', base: 'elsewhere', draft: 'elsewhere', saving: false });
  });

  it('forgets the documents at and under a path only', async () => {
    const { store } = setup({ 'N/a': 'a', 'N/a/x': 'x', 'N/ab': 'ab' });
    await Promise.all(['N/a', 'N/a/x', 'N/ab'].map((path) => store.open(path)));
    store.forget('N/a');
    expect([...store.documents.keys()]).toEqual(['N/ab']);
  });
});

describe('relocate', () => {
  const before = '# Old\nbody';
  const after = '# New\nbody';

  it.each([
    ['unedited note with the text the core rewrote', before, true, after, after],
    ['edited note with the text the core rewrote', '# Old\nbody more', true, after, '# New\nbody more'],
    ['note whose base is not what the core rewrote', '# Old\nbody more', false, '# New\nolder', '# New\nbody more'],
  ])('%s', async (_case, draft, current, expectedBase, expectedDraft) => {
    const { store } = setup({ 'N/Old': current ? before : '# Old\nolder' });
    await store.open('N/Old');
    store.stage('N/Old', draft);
    await store.relocate({ kind: 'note', from: 'N/Old', to: 'N/New', before, after });
    expect(store.documents.has('N/Old')).toBe(false);
    expect(doc(store, 'N/New')).toMatchObject({ path: 'N/New', base: expectedBase, draft: expectedDraft });
  });

  it.each<[string, PathChange, string[]]>([
    ['a note moved without a title change', { kind: 'note', from: 'N/a', to: 'M/a' }, ['M/a', 'N/ab', 'N/sub/c', 'X/d']],
    ['a notebook renamed', { kind: 'notebook', from: 'N', to: 'P' }, ['P/a', 'P/ab', 'P/sub/c', 'X/d']],
    ['a nested notebook moved', { kind: 'notebook', from: 'N/sub', to: 'X/sub' }, ['N/a', 'N/ab', 'X/sub/c', 'X/d']],
    ['a note changed to its own path', { kind: 'note', from: 'N/a', to: 'N/a' }, ['N/a', 'N/ab', 'N/sub/c', 'X/d']],
  ])('moves the documents of %s, keeping texts and order', async (_case, change, paths) => {
    const files = { 'N/a': 'a', 'N/ab': 'ab', 'N/sub/c': 'c', 'X/d': 'd' };
    const { store } = setup(files);
    for (const path of Object.keys(files)) {
      await store.open(path);
    }
    await store.relocate(change);
    expect([...store.documents.keys()]).toEqual(paths);
    expect([...store.documents.values()].map((document) => [document.path, document.draft])).toEqual(
      paths.map((path, index) => [path, Object.values(files)[index]]),
    );
  });

  it('clears the problems of a moved document and keeps its draft', async () => {
    const { disk, store } = setup({ 'N/a': 'a' });
    await store.open('N/a');
    store.stage('N/a', 'a2');
    disk.files.set('N/a', 'elsewhere');
    await store.checkExternal('N/a');
    await store.relocate({ kind: 'notebook', from: 'N', to: 'M' });
    expect(doc(store, 'M/a')).toEqual({ path: 'M/a', base: 'a', draft: 'a2', saving: false });
  });

  it('waits for the running save of a moved document', async () => {
    const { disk, store } = setup({ 'N/a': 'a' });
    await store.open('N/a');
    store.stage('N/a', 'a2');
    const gate = disk.holdWrites();
    const saving = store.save('N/a');
    const moving = store.relocate({ kind: 'note', from: 'N/a', to: 'M/a' });
    await settle();
    expect(store.documents.has('N/a')).toBe(true);
    gate.open();
    await Promise.all([saving, moving]);
    expect(doc(store, 'M/a')).toEqual({ path: 'M/a', base: 'a2', draft: 'a2', saving: false, missing: false });
    expect(disk.writes.map((write) => write.path)).toEqual(['N/a']);
  });
});
