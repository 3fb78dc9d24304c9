import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { appPids, automationBinary, type PrivateHome, editorText, privateHome } from './desktop-app';
import { replayJournal } from '../../ui/src/drafts/draft-journal';
import { NOTE_EDITOR } from './editor-text';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const NOTE = '工作与计划/每周计划';

// Types `text` at the note editor's caret as a typing transaction; answers the caret's offset before.
function typeAtCaret(text: string): string {
  return `(() => {
    const view = document.querySelector('.tw-note__content .cm-content').cmTile.root.view;
    const at = view.state.selection.main.head;
    view.dispatch({ changes: { from: at, insert: ${JSON.stringify(text)} }, selection: { anchor: at + ${text.length} }, userEvent: 'input.type' });
    return at;
  })()`;
}

async function noteText(home: string): Promise<string> {
  return readFile(noteFile(home), 'utf8');
}

// The app makes its sample library on first start: once the note's row is listed, its file exists.
function noteRow(session: Session): Promise<string> {
  return waitFor(() => findElement(session, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
}

async function openNote(session: Session): Promise<void> {
  const rowId = await noteRow(session);
  await session.request('POST', `/element/${rowId}/click`, {});
  await waitFor(async () => (await editorText(session)) !== null, 'the note text');
}

async function type(session: Session, text: string): Promise<void> {
  const editor = await findElement(session, NOTE_EDITOR);
  await session.request('POST', `/element/${editor}/value`, { text });
}

function noteFile(home: string): string {
  return path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE, '每周计划.md');
}

const LINE = '这是一行用来填充的文字 with some English words, **bold** and `code`.\n';
const FIVE_MB = '# 每周计划\n' + LINE.repeat(Math.ceil((5 * 2 ** 20) / Buffer.byteLength(LINE)));

describe('drafts in the desktop app', () => {
  let scratch: PrivateHome | undefined;
  let session: Session | undefined;

  afterEach(async () => {
    await session?.close();
    session = undefined;
    await scratch?.remove();
  });

  it.each([
    ['the sample note', null],
    ['a 5 MB note, beyond what local storage holds', FIVE_MB],
  ])('saves typing to disk, and recovers the draft of an app killed with its web view before its autosave: %s', async (_case, content) => {
    scratch = await privateHome('twe-desktop-drafts-');
    const home = scratch.home;
    session = await startSession(automationBinary, scratch.env);
    if (content !== null) {
      await noteRow(session);
      await writeFile(noteFile(home), content);
    }
    await openNote(session);
    await type(session, '桌面输入');
    await waitFor(async () => (await noteText(home)).includes('桌面输入'), 'the typed text on disk', 10_000);

    // The last keys go in as the editor's own typing transaction, which returns at once: sent
    // through WebDriver into a 5 MB text they could return after the autosave's 600 ms, and the
    // app must die 300 ms after the last key.
    const saved = (await editorText(session)) as string;
    const caret = Number(await session.execute(`return ${typeAtCaret('被杀前的输入')};`));
    const typed = saved.slice(0, caret) + '被杀前的输入' + saved.slice(caret);
    await new Promise((r) => setTimeout(r, 300));
    // On a healthy machine the core's journal holds the keys by now; a loaded run may lag a little.
    const journal = path.join(home, '.local/share/TarnwickEditor/Drafts/main.jsonl');
    await waitFor(
      async () => replayJournal(await readFile(journal, 'utf8').catch(() => '')).some((entry) => entry.draft === typed),
      'the last keys in the journal',
      5000,
    );
    const pids = appPids(home);
    expect(pids.length).toBeGreaterThanOrEqual(3);
    for (const pid of pids) process.kill(pid, 'SIGKILL');
    await session.close().catch(() => undefined);
    session = undefined;
    expect(await noteText(home)).not.toBe(typed);

    session = await startSession(automationBinary, scratch.env);
    await waitFor(
      async () => (await session!.execute('const p = document.querySelector(".twe-save-problems"); return p && p.textContent;')) as string,
      'the recovered draft in the problems panel',
    ).then((text) => expect(text).toContain('发现上次未保存的草稿'));
    await openNote(session);
    expect(await editorText(session)).toBe(typed);
    await waitFor(async () => (await noteText(home)) === typed, 'the recovered draft on disk', 10_000);
  }, 240_000);
});
