import { Decoration, type DecorationSet, EditorView } from '@codemirror/view';
import type { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { stateOf } from '../format/test-state';
import { editableTables } from './editable-tables';
import { editKeepsTables } from './table-edit-scope';
import { tableRanges } from './table-ranges';

const NOTE = [
  'intro **bold** `code` text',
  '',
  'para right above',
  '| a | b |',
  '| --- | --- |',
  '| 1 | 2 |',
  '',
  'after the table',
  '',
  '- item one',
  '',
  '```ts',
  'code line',
  '```',
  '',
  '<!-- note',
  'comment line',
  '-->',
  '',
  'far paragraph',
  '',
  '  | x | y |',
  '  | - | - |',
  '',
  'last',
].join('\n');

const tables = editableTables({ readOnly: false });

/** The table decorations of a state (the only decorations given as a set). */
function decoratedSet(state: EditorState): DecorationSet {
  return state.facet(EditorView.decorations).find((source): source is DecorationSet => typeof source !== 'function') ?? Decoration.none;
}

/** The tables the editor decorates: position and text. */
function decorated(state: EditorState): [number, number, string][] {
  const found: [number, number, string][] = [];
  for (const cursor = decoratedSet(state).iter(); cursor.value; cursor.next()) {
    found.push([cursor.from, cursor.to, state.sliceDoc(cursor.from, cursor.to)]);
  }
  return found;
}

/** Inserts `insert` at the end of the first `after` (or replaces `replace`). */
function edit(state: EditorState, at: { after?: string; before?: string; replace?: string }, insert: string) {
  const text = state.doc.toString();
  const anchor = at.after ?? at.before ?? at.replace!;
  const from = text.indexOf(anchor) + (at.after ? anchor.length : 0);
  return state.update({ changes: { from, to: at.replace ? from + anchor.length : from, insert } });
}

describe('edits that keep the tables', () => {
  it.each([
    ['typing inside a paragraph', { after: 'intro **bo' }, 'x', true],
    ['a pipe inside a paragraph', { after: 'intro' }, ' | ', true],
    ['typing inside a list item', { after: '- item' }, ' two', true],
    ['typing at the end of a paragraph far from a table', { after: 'far paragraph' }, '!', true],
    ['a line break', { after: 'intro' }, '\n', false],
    ['typing on the line right above a table', { after: 'para right' }, 'x', false],
    ['typing inside a table', { after: '| 1' }, '0', false],
    ['typing inside a code block', { after: 'code li' }, 'x', false],
    ['typing inside a comment', { after: 'comment' }, 'x', false],
    ['a list marker in front of a paragraph an indented table follows', { before: 'far paragraph' }, '- ', false],
    ['a comment opened at the start of a line', { before: 'intro' }, '<!-- ', false],
    ['a fence opened at the start of a line', { before: 'far paragraph' }, '```', false],
    ['a line emptied', { replace: 'last' }, '', false],
  ])('%s', (_case, at, insert, keeps) => {
    const state = stateOf(NOTE, [tables]);
    const tr = edit(state, at, insert);
    expect(editKeepsTables(tr, decoratedSet(state))).toBe(keeps);
    // Whichever way the field went, it holds what a fresh look at the new text finds.
    const fresh = stateOf(tr.state.doc.toString());
    expect(decorated(tr.state)).toEqual(tableRanges(fresh).map((range) => [range.from, range.to, fresh.sliceDoc(range.from, range.to)]));
  });
});
