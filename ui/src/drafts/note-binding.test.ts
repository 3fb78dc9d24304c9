import { Text } from '@codemirror/state';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createStore } from 'zustand/vanilla';
import { createDraftsStore, type StagedEdit } from './drafts-store';
import { NoteBinding, type NotePageProps } from './note-binding';
import { fakeDisk, memoryStorage, settle } from './test-fakes';

interface FakeApp {
  notePath: string | null;
  noteDraft: Text;
  setDraft(text: Text | string, edit?: StagedEdit): void;
  saveDraft(): Promise<void>;
  renameNote(path: string, title: string): Promise<string>;
  setError(message: string | null): void;
  error: string | null;
}

// A page around the binding: the unsplit body shows the store's noteDraft, a detached page its
// own text; either renders again whenever its text changes, except for its own editor's echoes,
// which that editor shows already.
async function mount(options: { detached?: boolean; files?: Record<string, string>; path?: string } = {}) {
  const path = options.path ?? 'N/Plan';
  const disk = fakeDisk(options.files ?? { [path]: '# Plan\nbody' });
  const drafts = createDraftsStore({ transport: disk.transport, storage: memoryStorage(), label: 'main' });
  const app = createStore<FakeApp>()((set, get) => ({
    notePath: null,
    noteDraft: Text.empty,
    error: null,
    setDraft(text, edit) {
      const current = get().notePath as string;
      drafts.stage(current, text, edit);
      set({ noteDraft: drafts.documents.get(current)!.draftText });
    },
    async saveDraft() {
      const current = get().notePath as string;
      await drafts.open(current);
      drafts.stage(current, get().noteDraft);
      await drafts.save(current);
    },
    renameNote: vi.fn(async (from: string, title: string) => from.slice(0, from.lastIndexOf('/') + 1) + title),
    setError: (error) => set({ error }),
  }));
  const binding = new NoteBinding({ drafts, app, windowsRules: false });
  binding.start();
  const detached = options.detached ?? false;
  let own: Text | null = null;
  let props: NotePageProps = { path, name: path.slice(path.lastIndexOf('/') + 1), text: null, detached };
  let editorShows: Text | string | null = null;
  const render = () => {
    const text = detached ? own : app.getState().noteDraft;
    if (text === null || !binding.isEcho(text)) {
      if (text !== props.text) {
        editorShows = text;
      }
      props = { ...props, text };
    }
    binding.update(props);
  };
  const edit = binding.edit.bind(binding);
  binding.edit = (text, changes) => {
    editorShows = text;
    edit(text, changes);
  };
  props.setText = (text) => {
    own = text;
    render();
  };
  app.subscribe(render);
  const text = await drafts.openText(path);
  if (detached) {
    own = text;
    render();
  } else {
    app.setState({ notePath: path, noteDraft: text });
  }
  const pageText = () => editorShows?.toString();
  const movePage = (to: string) => {
    props = { ...props, path: to, name: to.slice(to.lastIndexOf('/') + 1) };
    render();
  };
  return { disk, drafts, app, binding, pageText, movePage, path };
}

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000 });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('status', () => {
  it('shows saved, dirty, saving and error from the draft, and the time it was last saved', async () => {
    const { binding, disk, drafts, path } = await mount();
    expect(binding.getView()).toEqual({ status: 'saved', lastSaved: 1_000 });
    vi.setSystemTime(5_000);
    binding.edit('# Plan\nmore');
    expect(binding.getView()).toEqual({ status: 'dirty', lastSaved: 1_000 });
    const gate = disk.holdWrites();
    const saving = drafts.save(path);
    expect(binding.getView().status).toBe('saving');
    gate.open();
    await saving;
    expect(binding.getView()).toEqual({ status: 'saved', lastSaved: 5_000 });
    disk.files.set(path, 'elsewhere');
    binding.edit('# Plan\nmine');
    await vi.advanceTimersByTimeAsync(600);
    expect(binding.getView().status).toBe('error');
  });

  it('resets to saved, now, when the page shows another note', async () => {
    const { binding, movePage } = await mount();
    binding.edit('# Plan\nmore');
    vi.setSystemTime(9_000);
    movePage('N/Other');
    expect(binding.getView()).toEqual({ status: 'saved', lastSaved: 9_000 });
  });
});

describe.each([
  ['the unsplit body', false],
  ['a detached page', true],
])('editing in %s', (_case, detached) => {
  it.each([
    ['keeps a heading', '# Plan\nnew body', '# Plan\nnew body'],
    ['re-creates a deleted heading at once', 'new body', '# Plan\nnew body'],
    ['trims blank lines under a lone heading', '# Plan\n\n\n', '# Plan\n'],
  ])('%s', async (_edit, typed, staged) => {
    const { binding, drafts, pageText, path } = await mount({ detached });
    binding.edit(typed);
    expect(drafts.documents.get(path)?.draft).toBe(staged);
    expect(pageText()).toBe(staged);
  });

  it('takes the typing of its editor as an echo the page need not render, but not the heading it puts back', async () => {
    const { binding, drafts, path } = await mount({ detached });
    binding.edit('# Plan\ntyped');
    const typed = drafts.documents.get(path)!.draftText;
    expect([binding.isEcho(typed), binding.getText()]).toEqual([true, typed]);
    binding.edit('typed');
    const restored = drafts.documents.get(path)!.draftText;
    expect(restored.toString()).toBe('# Plan\ntyped');
    expect([binding.isEcho(restored), binding.getText()]).toEqual([false, restored]);
  });

  it('saves 600 ms after the last change', async () => {
    const { binding, disk, path } = await mount({ detached });
    binding.edit('# Plan\none');
    await vi.advanceTimersByTimeAsync(400);
    binding.edit('# Plan\ntwo');
    await vi.advanceTimersByTimeAsync(599);
    expect(disk.writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(disk.writes).toEqual([{ path, content: '# Plan\ntwo', expectedContent: '# Plan\nbody' }]);
  });

  it('stops saving automatically while the draft is in conflict', async () => {
    const { binding, disk, drafts, path } = await mount({ detached });
    binding.edit('# Plan\nmine');
    disk.files.set(path, '# Plan\ntheirs');
    await drafts.checkExternal(path);
    binding.edit('# Plan\nmine again');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(disk.writes).toEqual([]);
    expect(binding.getView().status).toBe('error');
  });

  it('shows a change of the draft made elsewhere on the page', async () => {
    const { disk, drafts, pageText, path } = await mount({ detached });
    disk.files.set(path, '# Plan\nfrom another window');
    await drafts.checkExternal(path);
    expect(pageText()).toBe('# Plan\nfrom another window');
  });

  it('retitles the heading to the note name when the note opens', async () => {
    const { drafts, pageText, path } = await mount({ detached, files: { 'N/Plan': '# **Draft**\nbody' } });
    expect(drafts.documents.get(path)?.draft).toBe('# **Plan**\nbody');
    expect(pageText()).toBe('# **Plan**\nbody');
  });

  it('saves and renames the note 900 ms after the heading names a new valid title', async () => {
    const { app, binding, disk, path } = await mount({ detached });
    binding.edit('# Fresh\nbody');
    await vi.advanceTimersByTimeAsync(500);
    binding.edit('# Fresh start\nbody');
    await vi.advanceTimersByTimeAsync(899);
    expect(app.getState().renameNote).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await settle();
    expect(disk.files.get(path)).toBe('# Fresh start\nbody');
    expect(app.getState().renameNote).toHaveBeenCalledExactlyOnceWith(path, 'Fresh start');
  });

  it.each([
    ['a slash', '# a/b\nbody'],
    ['a leading dot', '# .hidden\nbody'],
    ['the current name in markup', '# *Plan*\nbody'],
    ['no title', '#  \nbody'],
  ])('does not rename for a heading with %s', async (_title, typed) => {
    const { app, binding } = await mount({ detached });
    binding.edit(typed);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(app.getState().renameNote).not.toHaveBeenCalled();
  });

  it('shows a failed rename in the error banner', async () => {
    const { app, binding } = await mount({ detached });
    vi.mocked(app.getState().renameNote).mockRejectedValueOnce('目标已存在');
    binding.edit('# Fresh\nbody');
    await vi.advanceTimersByTimeAsync(900);
    await settle();
    expect(app.getState().error).toBe('目标已存在');
  });
});

describe('the unsplit body', () => {
  it('leaves the text of another note alone while the store still shows that note', async () => {
    const { app, binding, drafts } = await mount({ files: { 'N/Plan': '# Plan\nbody', 'N/Other': '# Other\nx' } });
    const other = await drafts.openText('N/Other');
    app.setState({ notePath: 'N/Other', noteDraft: other });
    binding.edit('typed while the store shows another note');
    await vi.advanceTimersByTimeAsync(2_000);
    expect(app.getState().renameNote).not.toHaveBeenCalled();
    expect(drafts.documents.get('N/Other')?.draft).toBe('# Other\nx');
  });
});
