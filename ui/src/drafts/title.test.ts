import { describe, expect, it } from 'vitest';
import { ensureHeading, ensureHeadingText, headingTitle, headingTitleOf, isValidTitle, retitle } from './title';
import { textOf } from './text-object';

describe('headingTitle', () => {
  it.each([
    ['plain heading', '# Plan\nbody', 'Plan'],
    ['surrounding blanks', '#   Plan  \n', 'Plan'],
    ['tab after the hash', '#\tPlan', 'Plan'],
    ['CRLF line end', '# Plan\r\nbody', 'Plan'],
    ['byte-order mark', '\uFEFF# Plan\n', 'Plan'],
    ['bold', '# **Plan**', 'Plan'],
    ['nested layers, trimmed after each', '# ** _ `Plan` _ **', 'Plan'],
    ['strike and underscore bold', '# ~~__Plan__~~', 'Plan'],
    ['bold italic stars', '# ***Plan***', 'Plan'],
    ['underline and mark with attributes, any case', '# <U><mark class="x">Plan</MARK></U>', 'Plan'],
    ['span with style', '# <span style="color:red">计划</span>', '计划'],
    ['inner markup that does not wrap everything stays', '# **a** and b', '**a** and b'],
    ['lone stars are not a layer', '# *', '*'],
  ])('%s', (_case, text, expected) => {
    expect(headingTitle(text)).toBe(expected);
  });

  it.each([
    ['no heading', 'Plan\n# Later'],
    ['level-2 heading', '## Plan'],
    ['no blank after the hash', '#Plan'],
    ['empty heading', '#   \nbody'],
    ['markup around nothing', '# ** **'],
    ['empty text', ''],
  ])('gives no title for %s', (_case, text) => {
    expect(headingTitle(text)).toBeNull();
  });
});

describe('ensureHeading', () => {
  it.each([
    ['keeps a heading with a body', '# A\nbody\n', 'B', '# A\nbody\n'],
    ['trims blank lines after a lone heading to one break', '# A\n\n  \n', 'B', '# A\n'],
    ['adds the break after a lone heading', '# A', 'B', '# A\n'],
    ['adds a heading to a blank text', '  \n', 'Plan', '# Plan\n'],
    ['adds a heading above text, dropping leading breaks', '\n\nbody', 'Plan', '# Plan\nbody'],
    ['treats a level-2 first line as body', '## Sub\nx', 'Plan', '# Plan\n## Sub\nx'],
    ['uses the trimmed title', 'body', '  Plan  ', '# Plan\nbody'],
    ['falls back to the untitled name', '', '   ', '# 未命名笔记\n'],
    ['turns CRLF into LF', '# A\r\nline\r\n', 'B', '# A\nline\n'],
    ['removes the byte-order mark', '\uFEFFbody', 'Plan', '# Plan\nbody'],
  ])('%s', (_case, text, title, expected) => {
    expect(ensureHeading(text, title)).toBe(expected);
  });
});

describe('retitle', () => {
  it.each([
    ['plain heading', '# Old\nbody', 'New', '# New\nbody'],
    ['keeps trailing blanks', '# Old  \nbody', 'New', '# New  \nbody'],
    ['keeps the outer bold', '# **Old**\n', 'New', '# **New**\n'],
    ['keeps only the outer layer', '# __*Old*__', 'New', '# __New__'],
    ['keeps mark attributes', '# <mark data-c="y">Old</mark>', 'New', '# <mark data-c="y">New</mark>'],
    ['keeps span attributes', '# <span style="color:red">Old</span>\nx', 'New', '# <span style="color:red">New</span>\nx'],
    ['single star pair', '# *Old*', 'New', '# *New*'],
    ['adds a missing heading', 'body', 'New', '# New\nbody'],
    ['blank title gives the untitled name', '# Old', ' ', '# 未命名笔记'],
    ['normalises CRLF and byte-order mark', '\uFEFF# Old\r\nbody\r\n', 'New', '# New\nbody\n'],
  ])('%s', (_case, text, title, expected) => {
    expect(retitle(text, title)).toBe(expected);
  });

  it('gives back the title that headingTitle reads', () => {
    expect(headingTitle(retitle('# <u>**Old**</u>\n', '新标题'))).toBe('新标题');
  });
});

describe('isValidTitle', () => {
  it.each([
    ['ordinary name', 'Plan 2', true, true],
    ['Chinese name', '会议记录', true, true],
    ['surrounding blanks are trimmed', '  Plan  ', true, true],
    ['blank', '   ', false, false],
    ['slash', 'a/b', false, false],
    ['backslash', 'a\\b', false, false],
    ['colon', 'a:b', false, false],
    ['leading dot', '.hidden', false, false],
    ['question mark', 'why?', true, false],
    ['angle brackets and pipe', 'a<b>|c', true, false],
    ['double quote', 'say "hi"', true, false],
    ['star', 'a*b', true, false],
    ['control character', 'a\u0001b', true, false],
    ['trailing dot', 'Plan.', true, false],
    ['reserved device name', 'CON', true, false],
    ['reserved name in lower case with extension', 'nul.txt', true, false],
    ['reserved name with blanks before the extension', 'Com3  .md', true, false],
    ['reserved name with superscript digit', 'LPT²', true, false],
    ['COM0 is not reserved', 'COM0', true, true],
    ['reserved name as a prefix only', 'CONSOLE', true, true],
  ])('%s', (_case, title, onLinux, onWindows) => {
    expect(isValidTitle(title)).toBe(onLinux);
    expect(isValidTitle(title, true)).toBe(onWindows);
  });
});

describe('the title functions on the editor text object', () => {
  it.each([
    ['a heading followed by the body', '# Plan\nbody\nmore'],
    ['a heading with only blank lines after it', '# Plan\n\n  \n'],
    ['a heading alone on its line', '# Plan\n'],
    ['a heading without a line break', '# Plan'],
    ['a deleted heading', '\nbody'],
    ['a subheading on the first line', '## Sub\nbody'],
    ['a blank text', '  \n'],
    ['a byte-order mark before the heading', '\uFEFF# Plan\nbody'],
  ])('agree with the string functions: %s', (_case, source) => {
    const text = textOf(source);
    const headed = ensureHeadingText(text, 'Plan');
    expect(headed.toString()).toBe(ensureHeading(source, 'Plan'));
    expect(headed === text).toBe(ensureHeading(source, 'Plan') === source);
    expect(headingTitleOf(text)).toBe(headingTitle(source));
  });
});
