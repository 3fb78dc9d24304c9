import { ChangeSet } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { JournalState, replayJournal } from './draft-journal';
import { textOf } from './text-object';

const entry = (path: string, draft: string) => ({ path, base: '# x\n', draft, saving: false });
const line = (record: unknown) => JSON.stringify(record);
const insert = (text: string, from: number, value: string) => ChangeSet.of({ from, insert: value }, textOf(text).length).toJSON();

describe('replaying a journal', () => {
  it.each([
    ['an empty journal', '', []],
    ['a snapshot', line({ snapshot: [entry('N/a', 'A')] }), [['N/a', 'A']]],
    ['edits after a snapshot, in order', [line({ snapshot: [entry('N/a', 'ab')] }), line({ path: 'N/a', changes: insert('ab', 2, 'c') }), line({ path: 'N/a', changes: insert('abc', 0, '>') })].join('\n'), [['N/a', '>abc']]],
    ['a later snapshot replaces everything before', [line({ snapshot: [entry('N/a', 'A')] }), line({ snapshot: [entry('N/b', 'B')] })].join('\n'), [['N/b', 'B']]],
    ['a last line cut by a crash is skipped', line({ snapshot: [entry('N/a', 'ab')] }) + '\n' + line({ path: 'N/a', changes: insert('ab', 2, 'c') }).slice(0, 12), [['N/a', 'ab']]],
    ['an edit of a document the snapshot lacks is ignored', [line({ snapshot: [] }), line({ path: 'N/a', changes: insert('', 0, 'x') })].join('\n'), []],
    ['an edit that does not fit stops that document where it was', [line({ snapshot: [entry('N/a', 'ab')] }), line({ path: 'N/a', changes: insert('abcdef', 6, '!') }), line({ path: 'N/a', changes: insert('ab', 0, '?') })].join('\n'), [['N/a', 'ab']]],
    ['edits of a clean text the snapshot holds', [line({ snapshot: [], clean: [{ path: 'N/a', base: 'ab' }] }), line({ path: 'N/a', changes: insert('ab', 2, 'c') })].join('\n'), [['N/a', 'abc']]],
    ['a clean text without edits is no draft', line({ snapshot: [], clean: [{ path: 'N/a', base: 'ab' }] }), []],
    ['line breaks of every kind count as one, as in the editor', [line({ snapshot: [entry('N/a', 'a\r\nb')] }), line({ path: 'N/a', changes: insert('a\nb', 3, '!') })].join('\n'), [['N/a', 'a\nb!']]],
  ])('%s', (_case, journal, expected) => {
    expect(replayJournal(journal).map((document) => [document.path, document.draft])).toEqual(expected);
  });
});

describe('the time a journal holds each draft from', () => {
  const snapshot = line({ snapshot: [entry('N/a', 'ab'), entry('N/b', 'xy')], written: 10 });
  it.each([
    ['the snapshot stamps every document', [snapshot], { 'N/a': 10, 'N/b': 10 }],
    ['an edit stamps its own document only', [snapshot, line({ path: 'N/a', changes: insert('ab', 2, 'c'), written: 20 })], { 'N/a': 20, 'N/b': 10 }],
    ['an edit cut by a crash stamps nothing', [snapshot, line({ path: 'N/a', changes: insert('ab', 2, 'c'), written: 20 }).slice(0, 30)], { 'N/a': 10, 'N/b': 10 }],
    ['an edit that does not fit stamps nothing', [snapshot, line({ path: 'N/a', changes: insert('abcdef', 6, '!'), written: 20 })], { 'N/a': 10, 'N/b': 10 }],
    ['a journal from before the stamps has none', [line({ snapshot: [entry('N/a', 'ab'), entry('N/b', 'xy')] })], { 'N/a': undefined, 'N/b': undefined }],
  ])('%s', (_case, lines, expected) => {
    expect(Object.fromEntries(replayJournal(lines.join('\n')).map((document) => [document.path, document.written]))).toEqual(expected);
  });
});

describe('the journal state', () => {
  it('asks for a snapshot first, then collects the edits of each document into one record', () => {
    const state = new JournalState();
    const documents = [entry('N/a', 'ab')];
    expect(state.take(1, () => documents)).toEqual([{ record: line({ snapshot: documents, written: 1 }), replace: true }]);
    const first = ChangeSet.of({ from: 2, insert: 'c' }, 2);
    const second = ChangeSet.of({ from: 3, insert: 'd' }, 3);
    state.edited('N/a', first);
    state.edited('N/a', second);
    const writes = state.take(2, () => documents);
    expect(writes).toHaveLength(1);
    expect(replayJournal([line({ snapshot: documents }), writes[0]!.record].join('\n'))[0]?.draft).toBe('abcd');
    expect(state.take(3, () => documents)).toEqual([]);
  });

  it.each([
    ['a reset', (state: JournalState) => state.reset()],
    ['a failed write', (state: JournalState) => state.failed()],
  ])('starts over with a snapshot after %s, an empty journal when nothing is unsaved', (_case, interrupt) => {
    const state = new JournalState();
    state.take(1, () => []);
    state.edited('N/a', ChangeSet.of({ from: 0, insert: 'x' }, 0));
    interrupt(state);
    expect(state.take(2, () => [])).toEqual([{ record: '', replace: true }]);
  });
});
