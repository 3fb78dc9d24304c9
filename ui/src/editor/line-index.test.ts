import { EditorState, type TransactionSpec } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { derivedFromIndex, lineIndexField } from './line-index';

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
    expect(state.field(field).starts).toEqual(naive(state));
  });

  // The fence lines by number and text, derived from the index (and reused while its shape holds).
  const derived = derivedFromIndex(field, (doc, lines) => lines.map((number) => [number, doc.line(number).text]));
  const fresh = (state: EditorState) => naive(state).map((from) => [state.doc.lineAt(from).number, state.doc.lineAt(from).text]);

  it.each<[string, (state: EditorState) => TransactionSpec, boolean]>([
    ['a character typed in a plain line', (state) => ({ changes: { from: state.doc.line(3).to, insert: 'x' } }), true],
    ['two plain lines replaced by two others', (state) => ({ changes: { from: state.doc.line(5).from, to: state.doc.line(6).to, insert: 'a\nb' } }), true],
    ['a character typed at the end of the line before a fence', (state) => ({ changes: { from: state.doc.line(6).to, insert: 'x' } }), true],
    ['a line break typed in a plain line', (state) => ({ changes: { from: state.doc.line(3).to, insert: '\n' } }), false],
    ['two plain lines joined', (state) => ({ changes: { from: state.doc.line(5).to, to: state.doc.line(6).from } }), false],
    ['a break added in one place and removed in another', (state) => ({ changes: [{ from: state.doc.line(3).to, insert: '\n' }, { from: state.doc.line(5).to, to: state.doc.line(6).from }] }), false],
    ['a character typed on a fence line', (state) => ({ changes: { from: state.doc.line(2).to, insert: 'x' } }), false],
    ['a fence typed', (state) => ({ changes: { from: state.doc.line(8).from, insert: '```' } }), false],
  ])('keeps its shape only while the indexed lines keep their numbers and texts: %s', (_what, edit, kept) => {
    const created = EditorState.create({ doc: DOC, extensions: field });
    expect(derived(created)).toEqual(fresh(created));
    const state = created.update(edit(created)).state;
    expect(state.field(field).shape === created.field(field).shape).toBe(kept);
    expect(derived(state)).toEqual(fresh(state));
  });
});
