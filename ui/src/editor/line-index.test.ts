import { EditorState, type TransactionSpec } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { lineIndexField } from './line-index';

const isFence = (text: string) => text.startsWith('```');
const field = lineIndexField(isFence);

// The starts of the fence lines, read line by line.
function naive(state: EditorState): number[] {
  const starts: number[] = [];
  for (let number = 1; number <= state.doc.lines; number++) {
    const line = state.doc.line(number);
    if (isFence(line.text)) {
      starts.push(line.from);
    }
  }
  return starts;
}

const DOC = ['# t', '```js', 'code', '```', '', 'text ```', '```', 'more', '```'].join('\n');

describe('the line index', () => {
  it.each<[string, string, (state: EditorState) => TransactionSpec]>([
    ['built over a whole note', DOC, () => ({})],
    ['an empty note', '', () => ({})],
    ['a fence typed in the middle', DOC, (state) => ({ changes: { from: state.doc.line(5).from, insert: '```py' } })],
    ['a fence line deleted', DOC, (state) => ({ changes: { from: state.doc.line(4).from, to: state.doc.line(5).from } })],
    ['several lines pasted', DOC, (state) => ({ changes: { from: state.doc.line(3).to, insert: '\n```\nx\n```ts\n' } })],
    ['a fence broken by a character in front', DOC, (state) => ({ changes: { from: state.doc.line(2).from, insert: ' ' } })],
    ['the last line changed', DOC, (state) => ({ changes: { from: state.doc.length, insert: '\n```' } })],
    ['two changes at once', DOC, (state) => ({ changes: [{ from: 0, insert: '```\n' }, { from: state.doc.line(8).from, to: state.doc.line(8).to, insert: '```x' }] })],
  ])('holds the fence lines after %s', (_what, doc, edit) => {
    const created = EditorState.create({ doc, extensions: field });
    const state = created.update(edit(created)).state;
    expect(state.field(field)).toEqual(naive(state));
  });
});
