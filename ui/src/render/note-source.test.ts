import { describe, expect, it } from 'vitest';
import { createDraftsStore } from '../drafts/drafts-store';
import { fakeDisk } from '../drafts/test-fakes';
import { exportedNoteText } from './note-source';

const NOTE = 'Book/Note';

function store(text: string) {
  const disk = fakeDisk({ [NOTE]: text });
  return { disk, drafts: createDraftsStore({ transport: disk.transport, storage: null, label: 'main' }) };
}

describe('the text a PDF export prints', () => {
  it('reads a note the window has not loaded', async () => {
    const { drafts } = store('# Note\ndisk');
    expect(await exportedNoteText(drafts, NOTE)).toBe('# Note\ndisk');
  });

  it('takes the current draft of an open note', async () => {
    const { drafts } = store('# Note\nsaved');
    await drafts.open(NOTE);
    drafts.stage(NOTE, '# Note\nsaved and edited');
    await drafts.flush();
    expect(await exportedNoteText(drafts, NOTE)).toBe('# Note\nsaved and edited');
  });

  it('follows a change made elsewhere since the note was last read', async () => {
    const { disk, drafts } = store('# Note\nfirst');
    expect(await exportedNoteText(drafts, NOTE)).toBe('# Note\nfirst');
    disk.files.set(NOTE, '# Note\nchanged by another program');
    expect(await exportedNoteText(drafts, NOTE)).toBe('# Note\nchanged by another program');
  });

  it('refuses a note that has gone since it was read', async () => {
    const { disk, drafts } = store('# Note\nfirst');
    await exportedNoteText(drafts, NOTE);
    disk.files.delete(NOTE);
    await expect(exportedNoteText(drafts, NOTE)).rejects.toThrow('笔记不存在或已移到回收站');
  });
});
