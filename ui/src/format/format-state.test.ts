import { describe, expect, it } from 'vitest';
import { formatMarks } from './format-state';
import { stripFormatting } from './strip';
import { stateOf } from './test-state';

describe('formatting state at the selection', () => {
  const center = '<div align="center" style="text-align:center">';
  it.each([
    ['a caret in bold', '**bo‸ld**', { bold: true, align: 'left', heading: 0 }],
    ['a selection of bold text', '**«bold»**', { bold: true, align: 'left', heading: 0 }],
    ['a whole bold run with its markers', '«**bold**»', { bold: true, align: 'left', heading: 0 }],
    ['bold italic', '***b‸i***', { bold: true, italic: true, align: 'left', heading: 0 }],
    ['strikethrough and underline', '~~<u>s‸u</u>~~', { strike: true, underline: true, align: 'left', heading: 0 }],
    ['a caret just inside a u element', '<u>‸x</u>', { underline: true, align: 'left', heading: 0 }],
    ['a caret just outside a u element', '‸<u>x</u>', { align: 'left', heading: 0 }],
    ['a coloured highlight and text colour', '<mark style="background-color:#ffe1a6"><span style="color:#f00">x‸</span></mark>', { highlight: '#ffe1a6', color: '#f00', align: 'left', heading: 0 }],
    ['an == highlight', '==x‸==', { highlight: true, align: 'left', heading: 0 }],
    ['a heading in a centred block', `${center}\n## T‸\n</div>`, { align: 'center', heading: 2 }],
    ['lines of different headings share none', '«# a\n## b»', { align: 'left' }],
    ['a code line has no heading', '```\nx‸\n```', { align: 'left' }],
    ['plain text', 'pla‸in', { align: 'left', heading: 0 }],
  ])('%s', (_name, text, expected) => {
    expect(formatMarks(stateOf(text))).toEqual(expected);
  });
});

describe('stripping formatting', () => {
  it.each([
    ['**a** *b* ~~c~~ __d__ _e_ ==f==', 'a b c d e f'],
    ['<u>a</u><mark style="background-color:#fff">b</mark><span style="color:red">c</span>', 'abc'],
    ['<div align="center" style="text-align:center"> x </div>', 'x'],
    ['<p align="left">x</p>', 'x'],
    ['***nested <u>**deep**</u>***', 'nested deep'],
  ])('%s', (text, expected) => {
    expect(stripFormatting(text)).toBe(expected);
  });
});
