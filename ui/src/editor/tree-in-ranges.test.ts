import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { LanguageDescription } from '@codemirror/language';
import { languages } from '@codemirror/language-data';
import type { Tree } from '@lezer/common';
import { describe, expect, it } from 'vitest';
import { sameTreeIn } from './tree-in-ranges';

const NOTE = '# 标题\n\n第一段 **粗体** 文字。\n\n- 列表\n- 项目\n\n> 引用\n\n最后一段。\n';

function parse(text: string, stopAt?: number, parser = markdownLanguage.parser): Tree {
  const parse = parser.startParse(text);
  if (stopAt !== undefined) {
    parse.stopAt(stopAt);
  }
  for (;;) {
    const tree = parse.advance();
    if (tree) {
      return tree;
    }
  }
}

describe('whether two trees read ranges alike', () => {
  const whole = parse(NOTE);
  const partial = parse(NOTE, NOTE.indexOf('- 列表'));
  const edited = parse(NOTE.replace('**粗体**', '*粗体*  ').replace('最后一段。', '# 一段。'));
  const title = { from: 0, to: 4 };
  const paragraph = { from: NOTE.indexOf('第一段'), to: NOTE.indexOf('文字') };
  const quote = { from: NOTE.indexOf('> 引用'), to: NOTE.indexOf('> 引用') + 4 };

  it.each([
    ['a parse that went further, over lines both had read', partial, whole, [title, paragraph], true],
    ['a parse that went further, over lines only one had read', partial, whole, [title, quote], false],
    ['an edit elsewhere', whole, edited, [title, quote], true],
    ['an edit in the range', whole, edited, [paragraph], false],
  ])('%s', (_name, a, b, ranges, same) => {
    expect(sameTreeIn(a, b, ranges)).toBe(same);
  });
});

describe('a code block whose language arrives', () => {
  it("reads the same: the code's own tree hangs off its block and is not compared", async () => {
    const text = '# 代码\n\n```javascript\nconst a = 1;\n```\n';
    const javascript = await LanguageDescription.matchLanguageName(languages, 'javascript')!.load();
    const before = parse(text);
    const after = parse(text, undefined, markdown({ codeLanguages: () => javascript.language }).language.parser);
    const code = { from: text.indexOf('const'), to: text.indexOf('1;') };
    expect([before.resolveInner(code.from + 1, 1).name, after.resolveInner(code.from + 1, 1).name]).toEqual(['CodeText', 'const']);
    expect(sameTreeIn(before, after, [code])).toBe(true);
  });
});
