import { describe, expect, it } from 'vitest';
import { type FormatCommand, formatCommand } from './format-command';
import { applied, stateOf } from './test-state';

function run(text: string, command: FormatCommand): string {
  const state = stateOf(text);
  return applied(state, formatCommand(state, command));
}

describe('bold, italic, strikethrough and underline', () => {
  it.each([
    ['a caret inserts a pair', 'ab‸', 'bold', 'ab**‸**'],
    ['bold again between the pair removes it', 'ab**‸**', 'bold', 'ab‸'],
    ['a selection is wrapped', 'one «two» three', 'bold', 'one **«two»** three'],
    ['outer blanks stay outside', 'one« two »three', 'bold', 'one **«two»** three'],
    ['a whole bold run is unwrapped', '**«word»**', 'bold', '«word»'],
    ['the middle word of a bold run is cut out', '**one «two» three**', 'bold', '**one **«two»** three**'],
    ['overlapping runs merge', '**one «two** three»', 'bold', '**one «two three»**'],
    ['italic wraps in one star', 'a «b» c', 'italic', 'a *«b»* c'],
    ['italic inside bold nests', '**«bold»**', 'italic', '***«bold»***'],
    ['bold splits a bold-italic run', '***«both»***', 'bold', '*«both»*'],
    ['italic splits a bold-italic run', '***«both»***', 'italic', '**«both»**'],
    ['strikethrough wraps', 'x «gone» y', 'strike', 'x ~~«gone»~~ y'],
    ['strikethrough unwraps', '~~«gone»~~', 'strike', '«gone»'],
    ['underline wraps in a u element', 'x «u» y', 'underline', 'x <u>«u»</u> y'],
    ['underline unwraps', '<u>«u»</u>', 'underline', '«u»'],
    ['underline replaces a struck run it overlaps', '~~abc «def» ghi~~', 'underline', '<u>abc «def» ghi</u>'],
    ['strikethrough replaces an underline it overlaps', '<u>abc «def»</u>', 'strike', '~~abc «def»~~'],
    ['an escaped marker is no marker', '\\**«a»**', 'bold', '\\****«a»****'],
    ['a heading prefix is skipped', '«## Title»', 'bold', '## **«Title»**'],
    ['a caret in a list prefix moves past it', '‸- item', 'bold', '- **‸**item'],
  ] as const)('%s', (_name, text, type, expected) => {
    expect(run(text, { type })).toBe(expected);
  });

  it.each([
    ['adds bold where it lacks', '«one\n**two**\nthree»', '«**one**\n**two**\n**three**»'],
    ['removes it when every line has it', '«**one**\n**two**»', '«one\ntwo»'],
    ['leaves list markers alone', '«- one\n- two»', '«- **one**\n- **two**»'],
  ])('on several lines %s', (_name, text, expected) => {
    expect(run(text, { type: 'bold' })).toBe(expected);
  });
});

describe('highlight and text colour', () => {
  it.each<[string, string, FormatCommand, string]>([
    ['default highlight wraps in ==', 'a «b» c', { type: 'highlight' }, 'a ==«b»== c'],
    ['default highlight unwraps ==', '==«b»==', { type: 'highlight' }, '«b»'],
    ['default highlight unwraps a mark', '<mark style="background-color:#ffe1a6">«b»</mark>', { type: 'highlight' }, '«b»'],
    ['a colour replaces an == run saying the same', '==«b»==', { type: 'highlight', color: '#ffe1a6' }, '<mark style="background-color:#ffe1a6">«b»</mark>'],
    ['text colour', 'a «b» c', { type: 'color', color: '#ff3b30' }, 'a <span style="color:#ff3b30">«b»</span> c'],
    ['a new colour replaces the old', '<span style="color:#000">«b»</span>', { type: 'color', color: '#ff3b30' }, '<span style="color:#ff3b30">«b»</span>'],
    ['colour in a plain quote does nothing', '> a «b» c', { type: 'color', color: '#ff3b30' }, '> a «b» c'],
    ['highlight in a plain quote does nothing', '> x\n> a «b» c', { type: 'highlight' }, '> x\n> a «b» c'],
    ['colour in a callout applies', '> [!note:#fff6d6:lightbulb] x\n> a «b» c', { type: 'color', color: '#f00' }, '> [!note:#fff6d6:lightbulb] x\n> a <span style="color:#f00">«b»</span> c'],
    ['colour over several lines', '«one\ntwo»', { type: 'color', color: '#f00' }, '«<span style="color:#f00">one</span>\n<span style="color:#f00">two</span>»'],
  ])('%s', (_name, text, command, expected) => {
    expect(run(text, command)).toBe(expected);
  });
});

describe('headings', () => {
  it.each([
    ['sets a level', 'Title‸', 2, '## Title‸'],
    ['changes a level', '# Title‸', 3, '### Title‸'],
    ['level 0 removes it', '## Ti‸tle', 0, 'Ti‸tle'],
    ['a closing sequence goes', '## Title ##‸', 1, '# Title‸'],
    ['a setext heading loses its underline', 'Ti‸tle\n=====\nnext', 2, '## Ti‸tle\nnext'],
    ['inside a list the marker stays', '- it‸em', 1, '- # it‸em'],
    ['a code line is left alone', '```\nco‸de\n```', 2, '```\nco‸de\n```'],
    ['every selected line', '«one\ntwo»', 1, '# «one\n# two»'],
  ])('%s', (_name, text, level, expected) => {
    expect(run(text, { type: 'heading', level })).toBe(expected);
  });
});

describe('lists', () => {
  it.each<[string, string, 'todo' | 'ul' | 'ol', string]>([
    ['numbers plain lines', '«a\nb\nc»', 'ol', '1. «a\n2. b\n3. c»'],
    ['removes numbers again', '«1. a\n2. b\n3. c»', 'ol', '«a\nb\nc»'],
    ['bullets become numbers', '«- a\n- b»', 'ol', '1. «a\n2. b»'],
    ['a task becomes a bullet', '- [x] a‸', 'ul', '- a‸'],
    ['a bullet is removed', '  - a‸', 'ul', '  a‸'],
    ['a number becomes a task', '3. a‸', 'todo', '- [ ] a‸'],
    ['a task is removed', '- [ ] a‸', 'todo', 'a‸'],
    ['a quote line loses its prefix for a task', '> [!note:#fff6d6:lightbulb] a‸', 'todo', '- [ ] a‸'],
    ['the caret lands after the new prefix', '‸a', 'todo', '- [ ] ‸a'],
  ])('%s', (_name, text, type, expected) => {
    expect(run(text, { type })).toBe(expected);
  });
});

describe('alignment', () => {
  const center = '<div align="center" style="text-align:center">';
  const right = '<div align="right" style="text-align:right">';
  it.each([
    ['centres a line', 'a\nb‸\nc', 'center', `a\n${center}\nb‸\n</div>\nc`],
    ['left removes the block', `${center}\nb‸\n</div>`, 'left', 'b‸'],
    [
      'a paragraph next to a right block gets its own block',
      `${right}\none\n</div>\ntwo‸`,
      'center',
      `${right}\none\n</div>\n${center}\ntwo‸\n</div>`,
    ],
    ['centring both makes one block', `${right}\n«one\n</div>\ntwo»`, 'center', `${center}\n«one\ntwo»\n</div>`],
    ['the title line is skipped', '# T‸\nx', 'center', '# T‸\nx'],
    ['a list is aligned whole', '- a‸\n- b', 'right', `${right}\n- a‸\n- b\n</div>`],
    ['nested blocks are flattened', `${center}\na\n${right}\nb‸\n</div>\n</div>`, 'left', `${center}\na\n</div>\nb‸`],
  ] as const)('%s', (_name, text, align, expected) => {
    expect(run(text, { type: 'align', align })).toBe(expected);
  });
});

describe('insertions', () => {
  it.each<[string, string, FormatCommand, string]>([
    ['link around the selection', '«word»', { type: 'insert', kind: 'link' }, '[word](‸https://)'],
    ['link without a selection', '‸', { type: 'insert', kind: 'link' }, '[链接文字](‸https://)'],
    ['image', '‸', { type: 'insert', kind: 'image-url' }, '![图片](‸)'],
    ['code without a selection', '‸', { type: 'insert', kind: 'code' }, '```\n‸\n```\n'],
    ['code around a selection', '«x = 1»', { type: 'insert', kind: 'code' }, '```\nx = 1\n```\n‸'],
    ['table', '‸', { type: 'insert', kind: 'table' }, '| 列1 | 列2 |\n| --- | --- |\n| ‸ |  |'],
    ['rule', 'a‸', { type: 'insert', kind: 'hr' }, 'a\n---\n\n‸'],
    ['quote of several lines', '«a\nb»', { type: 'insert', kind: 'quote' }, '> a\n> b‸'],
    ['math around a selection', '«x^2»', { type: 'insert', kind: 'math' }, '$x^2$‸'],
    ['math without a selection', '‸', { type: 'insert', kind: 'math' }, '$‸$'],
    ['callout of an empty line', '‸', { type: 'insert', kind: 'callout' }, '> [!note:#fff6d6:lightbulb] «在这里输入内容»'],
    ['callout of lines with prefixes', '«## one\n- two»', { type: 'insert', kind: 'callout', color: '#dbe8ff' }, '> [!note:#dbe8ff:lightbulb] «one»\n> two'],
    ['callout with a bad colour', 'a‸', { type: 'insert', kind: 'callout', color: 'red' }, '> [!note:#fff6d6:lightbulb] «a»'],
    ['callout of an escaped callout line', '\\> [!note:#fff:star] «x»', { type: 'insert', kind: 'callout' }, '> [!note:#fff6d6:lightbulb] «x»'],
  ])('%s', (_name, text, command, expected) => {
    expect(run(text, command)).toBe(expected);
  });
});
