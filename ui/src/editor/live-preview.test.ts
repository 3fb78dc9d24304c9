import { EditorState, type TransactionSpec } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { codeFenceIndex } from './code-fences';
import { codeExits } from './live-preview';

// The positions of the strips after code blocks.
function exits(state: EditorState): number[] {
  const found: number[] = [];
  state.field(codeExits).between(0, state.doc.length, (from) => {
    found.push(from);
  });
  return found;
}

const create = (doc: string) => EditorState.create({ doc, extensions: [codeFenceIndex, codeExits] });
const DOC = ['# t', '```js', 'a', '```', 'text right after', '', '```', 'b', '```', '', 'tail'].join('\n');

describe('the strips after code blocks', () => {
  it.each<[string, (state: EditorState) => TransactionSpec]>([
    ['typing far from the blocks', (state) => ({ changes: { from: state.doc.length, insert: 'x' } })],
    ['typing inside a block', (state) => ({ changes: { from: state.doc.line(3).to, insert: 'x' } })],
    ['the line after a block emptied', (state) => ({ changes: { from: state.doc.line(5).from, to: state.doc.line(5).to } })],
    ['text typed on the blank line after a block', (state) => ({ changes: { from: state.doc.line(10).from, insert: 'y' } })],
    ['a line break typed after a closing fence', (state) => ({ changes: { from: state.doc.line(4).to, insert: '\n' } })],
    ['a closing fence broken', (state) => ({ changes: { from: state.doc.line(9).from, insert: 'x' } })],
    ['a block opened above the others', () => ({ changes: { from: 0, insert: '```\n' } })],
  ])('follow the text as if built afresh after %s', (_what, edit) => {
    const before = create(DOC);
    const state = before.update(edit(before)).state;
    expect(exits(state)).toEqual(exits(create(state.doc.toString())));
  });
});
