import { describe, expect, it, vi } from 'vitest';
import { createDraftsStore, type DraftJournals } from './drafts-store';
import { createRecovery } from './recovery';
import { fakeDisk, memoryStorage } from './test-fakes';

const PREFIX = 'tarnwick-editor.drafts.';

function setup(files: Record<string, string>, stored: Record<string, string> = {}, openLabels: string[] = [], journalled: Record<string, string> | null = null) {
  const disk = fakeDisk(files);
  const storage = memoryStorage(stored);
  const kept = new Map(Object.entries(journalled ?? {}));
  const journals: DraftJournals | null =
    journalled === null
      ? null
      : {
          read: async (only?: string) => [...kept].filter(([label]) => only === undefined || label === only).map(([label, journal]) => ({ label, journal })),
          async write(write, label = 'main') {
            kept.set(label, write.replace ? write.record : (kept.get(label) ?? '') + '\n' + write.record);
          },
        };
  const drafts = createDraftsStore({ transport: disk.transport, storage, label: 'main' });
  const copyNote = vi.fn(async (path: string, title: string, content: string) => {
    const copy = path.slice(0, path.lastIndexOf('/') + 1) + title;
    disk.files.set(copy, content);
    return copy;
  });
  const recovery = createRecovery({ drafts, storage, journals, label: 'main', copyNote, windowLabels: async () => openLabels });
  return { disk, storage, kept, drafts, copyNote, recovery };
}

describe('saving a conflicting draft as a copy', () => {
  it('copies the draft beside the note, opens the copy and reloads the note from disk', async () => {
    const { disk, drafts, copyNote, recovery } = setup({ 'N/Plan': '# Plan\nold' });
    await drafts.open('N/Plan');
    drafts.stage('N/Plan', '# Plan\nmine');
    disk.files.set('N/Plan', '# Plan\ntheirs');
    await drafts.checkExternal('N/Plan');

    await expect(recovery.saveCopy('N/Plan')).resolves.toBe('N/Plan 冲突副本');
    expect(copyNote).toHaveBeenCalledWith('N/Plan', 'Plan 冲突副本', '# Plan\nmine');
    expect(drafts.documents.get('N/Plan 冲突副本')?.draft).toBe('# Plan\nmine');
    expect(drafts.documents.get('N/Plan')).toEqual({ path: 'N/Plan', base: '# Plan\ntheirs', draft: '# Plan\ntheirs', saving: false });
  });

  it('forgets the draft of a note that is gone once the copy holds it', async () => {
    const { disk, drafts, recovery } = setup({ 'N/Plan': '# Plan\nold' });
    await drafts.open('N/Plan');
    drafts.stage('N/Plan', '# Plan\nmine');
    disk.files.delete('N/Plan');
    await recovery.saveCopy('N/Plan');
    expect([...drafts.documents.keys()]).toEqual(['N/Plan 冲突副本']);
  });

  it.each([
    ['an unknown draft', 'N/Other', '草稿不存在'],
    ['a failed copy', 'N/Plan', 'disk full'],
  ])('keeps the draft and fails for %s', async (_case, path, message) => {
    const { drafts, copyNote, recovery } = setup({ 'N/Plan': 'old' });
    copyNote.mockRejectedValueOnce(new Error('disk full'));
    await drafts.open('N/Plan');
    drafts.stage('N/Plan', 'mine');
    await expect(recovery.saveCopy(path)).rejects.toThrow(message);
    expect(drafts.documents.get('N/Plan')?.draft).toBe('mine');
  });
});

describe('orphan drafts', () => {
  const entry = (path: string, draft: string, base = 'base') => ({ path, base, draft, saving: false });
  const stored = {
    [PREFIX + 'content-gone']: JSON.stringify([entry('N/a', 'A'), entry('N/b', 'same', 'same'), { path: 'N/c', draft: 'C' }]),
    [PREFIX + 'content-open']: JSON.stringify([entry('N/d', 'D')]),
    [PREFIX + 'main']: JSON.stringify([entry('N/e', 'E')]),
    [PREFIX + 'content-broken']: '{not json',
    [PREFIX + 'content-object']: JSON.stringify(entry('N/f', 'F')),
    'tarnwick-editor.language': JSON.stringify([entry('N/g', 'G')]),
  };

  it.each([
    ['other open windows are skipped', ['content-open'], [['N/a', 'A'], ['N/c', 'C']]],
    ['every key of a closed window is listed', [], [['N/a', 'A'], ['N/c', 'C'], ['N/d', 'D']]],
  ])('%s', async (_case, openLabels, expected) => {
    const { recovery } = setup({}, stored, openLabels);
    const orphans = await recovery.listOrphans();
    expect(orphans.map((orphan) => [orphan.path, orphan.draft])).toEqual(expected);
    expect(orphans[0]?.storageKey).toBe(PREFIX + 'content-gone');
  });

  it('lists nothing without local storage', async () => {
    const windowLabels = vi.fn(async () => []);
    const recovery = createRecovery({
      drafts: createDraftsStore({ transport: fakeDisk({}).transport, storage: null, label: 'main' }),
      storage: null,
      label: 'main',
      copyNote: vi.fn(),
      windowLabels,
    });
    await expect(recovery.listOrphans()).resolves.toEqual([]);
  });

  it('recovers an orphan as a new note and removes just that entry from its key', async () => {
    const { storage, drafts, copyNote, recovery } = setup({ 'N/a': 'disk' }, stored);
    const [orphan] = await recovery.listOrphans();
    await expect(recovery.recoverOrphan(orphan!)).resolves.toBe('N/a 恢复草稿');
    expect(copyNote).toHaveBeenCalledWith('N/a', 'a 恢复草稿', 'A');
    expect(drafts.documents.get('N/a 恢复草稿')?.draft).toBe('A');
    expect(JSON.parse(storage.items.get(PREFIX + 'content-gone') ?? '')).toEqual([
      entry('N/b', 'same', 'same'),
      { path: 'N/c', draft: 'C' },
    ]);
    expect((await recovery.listOrphans()).map((left) => left.path)).toEqual(['N/c', 'N/d']);
  });

  it('removes the key when its last entry is recovered', async () => {
    const key = PREFIX + 'content-1';
    const { storage, recovery } = setup({}, { [key]: JSON.stringify([entry('N/x', 'X')]) });
    const [orphan] = await recovery.listOrphans();
    await recovery.recoverOrphan(orphan!);
    expect(storage.items.has(key)).toBe(false);
  });

  it.each([
    ['the journal written later', 20, 'journalled'],
    ['local storage written later', 30, 'stored'],
  ])('offers a draft both mirrors of a closed window hold once, as %s holds it, and recovering it clears both', async (_case, storedAt, expected) => {
    const key = PREFIX + 'content-1';
    const { storage, kept, recovery } = setup(
      { 'N/x': 'base' },
      { [key]: JSON.stringify([{ ...entry('N/x', 'stored'), written: storedAt }]) },
      [],
      { 'content-1': JSON.stringify({ snapshot: [{ ...entry('N/x', 'journalled'), written: 25 }, entry('N/y', 'Y')], written: 25 }) },
    );
    const orphans = await recovery.listOrphans();
    expect(orphans.map((orphan) => [orphan.path, orphan.draft])).toEqual([
      ['N/x', expected],
      ['N/y', 'Y'],
    ]);
    await recovery.recoverOrphan(orphans[0]!);
    expect(storage.items.has(key)).toBe(false);
    expect((await recovery.listOrphans()).map((orphan) => orphan.path)).toEqual(['N/y']);
    expect(kept.get('content-1')).not.toContain('N/x');
  });

  it("removes the journal of a closed window that left no unsaved draft, and keeps the others'", async () => {
    const clean = JSON.stringify({ snapshot: [], clean: [{ path: 'N/x', base: 'whole note' }], written: 1 });
    const unsaved = JSON.stringify({ snapshot: [entry('N/y', 'Y')], written: 1 });
    const { kept, recovery } = setup({}, {}, ['content-open'], { 'content-clean': clean, 'content-unsaved': unsaved, 'content-open': clean });
    expect((await recovery.listOrphans()).map((orphan) => orphan.path)).toEqual(['N/y']);
    await vi.waitFor(() => expect(kept.get('content-clean')).toBe(''));
    expect(kept.get('content-unsaved')).toBe(unsaved);
    expect(kept.get('content-open')).toBe(clean);
  });
});
