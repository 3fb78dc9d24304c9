import type { EditorState, StateCommand } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { marked, stateOf } from '../format/test-state';
import { indentLess, indentMore, insertLineBreak, insertPlainLineBreak, protectedBackspace, protectedDelete } from './editing-keymap';
import { liveMode } from './mode';

/** Runs a command on a marked text; `null` when the command declines. */
function press(command: StateCommand, text: string, live = true): string | null {
  let state: EditorState = stateOf(text, live ? [liveMode.of(true)] : []);
  const handled = command({ state, dispatch: (tr) => (state = tr.state) });
  return handled ? marked(state) : null;
}

const center = '<div align="center" style="text-align:center">';

describe('Enter and Shift-Enter', () => {
  it.each([
    ['continues a bullet', '- one‸', '- one\n- ‸'],
    ['continues a checked task with an open box', '- [x] done‸', '- [x] done\n- [ ] ‸'],
    ['counts on with the same delimiter', '9) nine‸', '9) nine\n10) ‸'],
    ['keeps the indentation', '  * deep‸', '  * deep\n  * ‸'],
    ['ends the list on a blank item', '  - ‸', '  ‸'],
    ['continues a heading split in the middle', '## Ti‸tle', '## Ti\n## ‸tle'],
    ['does not continue a heading at its end', '## Title‸', '## Title\n‸'],
    ['breaks after closing markers', '**bold‸**', '**bold**\n‸'],
    ['breaks after mixed closing markers and blanks', 'a <u>*x‸*</u>  ', 'a <u>*x*</u>  \n‸'],
    ['breaks at the caret otherwise', 'ab‸cd', 'ab\n‸cd'],
  ])('%s', (_name, text, expected) => {
    expect(press(insertLineBreak, text)).toBe(expected);
  });

  it.each([
    ['a plain break in a list', '- one‸', '- one\n‸'],
    ['no heading continuation', '## Ti‸tle', '## Ti\n‸tle'],
    ['the closing-marker rule still holds', '~~x‸~~', '~~x~~\n‸'],
  ])('Shift-Enter: %s', (_name, text, expected) => {
    expect(press(insertPlainLineBreak, text)).toBe(expected);
  });
});

describe('Tab and Shift-Tab', () => {
  it.each([
    [indentMore, 'a‸b', 'a  ‸b'],
    [indentMore, '«a\nb»', '  «a\n  b»'],
    [indentLess, '    a‸', '  a‸'],
    [indentLess, '\ta‸', 'a‸'],
    [indentLess, '«  a\n b»', '«a\nb»'],
  ])('%#', (command, text, expected) => {
    expect(press(command, text)).toBe(expected);
  });
});

describe('Backspace', () => {
  it.each<[string, string, string | null]>([
    ['never joins line 2 to the title', '# T\n‸body', '# T\n‸body'],
    ['deletes an empty line 2', '# T\n‸\nnext', '# T‸\nnext'],
    ['removes a heading prefix on line 2', '# T\n‸## sub', '# T\n‸sub'],
    ['removes a quote prefix on line 2', '# T\n‸> q', '# T\n‸q'],
    ['removes a list prefix on line 2, keeping the indentation', '# T\n‸  - item', '# T\n‸  item'],
    ['removes inline formatting on line 2', '# T\n‸**b** c', '# T\n‸b c'],
    ['keeps the title marker and strips its formatting', '# ‸**Title**', '# ‸Title'],
    ['does nothing after a plain title marker', '# ‸Title', '# ‸Title'],
    ['removes another heading prefix', 'x\n## ‸Sub', 'x\n‸Sub'],
    ['empties a line holding only a task marker', 'x\n- [ ]‸', 'x\n‸'],
    ['deletes a code block with only blank lines', 'a\n```\n‸\n```\nb', 'a\n‸b'],
    ['does nothing after a bare fence', '```\n‸code\n```', '```\n‸code\n```'],
    ['moves from a closing boundary into the block', `${center}\nabc\n</div>‸`, `${center}\nabc‸\n</div>`],
    ['moves from the line after a block to its content', `${center}\nabc\n</div>\n‸next`, `${center}\nabc‸\n</div>\nnext`],
    ['realigns left at the start of a block', `x\n${center}\n‸abc\n</div>`, 'x\n‸abc'],
    ['leaves other cases to the defaults', 'ab‸c', null],
  ])('%s', (_name, text, expected) => {
    expect(press(protectedBackspace, text)).toBe(expected);
  });

  it('leaves alignment boundaries alone in source mode', () => {
    expect(press(protectedBackspace, `${center}\nabc\n</div>‸`, false)).toBeNull();
  });
});

describe('Delete', () => {
  it.each<[string, string, string | null]>([
    ['moves from an opening boundary into the block', `‸${center}\nabc\n</div>`, `${center}\n‸abc\n</div>`],
    ['moves from the end of the line before a block into it', `x‸\n${center}\nabc\n</div>`, `x\n${center}\n‸abc\n</div>`],
    ['deletes an empty code block', '```\n‸\n```', '‸'],
    ['does nothing at the end of a bare fence before text', '```‸\ncode\n```', '```‸\ncode\n```'],
    ['leaves other cases to the defaults', 'a‸b', null],
  ])('%s', (_name, text, expected) => {
    expect(press(protectedDelete, text)).toBe(expected);
  });
});
