import { describe, expect, it } from 'vitest';
import type { Language } from './language';
import { fill } from './placeholders';
import { createTranslator } from './translate';

const english = createTranslator(() => 'en');
const chinese = createTranslator(() => 'zh-CN');

describe('fill', () => {
  it.each([
    ['one argument', '第 {0} 行', [3], '第 3 行'],
    ['arguments in any order and repeated', '{1}-{0}-{1}', ['a', 'b'], 'b-a-b'],
    ['a missing argument becomes nothing', '「{0}」{1}', ['x'], '「x」'],
    ['null becomes nothing', '({0})', [null], '()'],
    ['other values in their string form', '{0} {1} {2}', [0, false, 2.5], '0 false 2.5'],
    ['placeholders inside an argument stay as they are', '{0}', ['{1}'], '{1}'],
    ['text without placeholders', '搜索', ['x'], '搜索'],
    ['braces around a non-number', '{a} {0}', ['b'], '{a} b'],
  ])('%s', (_case, text, args, expected) => {
    expect(fill(text, args)).toBe(expected);
  });
});

describe('t', () => {
  it.each<[string, Language, string, unknown[], string]>([
    ['English of a table text', 'en', '搜索笔记', [], 'Search notes'],
    ['Chinese source in Chinese', 'zh-CN', '搜索笔记', [], '搜索笔记'],
    ['unknown text unchanged in English', 'en', '没有这条', [], '没有这条'],
    ['placeholders filled in English', 'en', '确定将「{0}」移到回收站？', ['周报'], 'Move “周报” to Trash?'],
    ['placeholders filled in Chinese', 'zh-CN', '确定将「{0}」移到回收站？', ['周报'], '确定将「周报」移到回收站？'],
    ['two placeholders', 'en', '已导入 {0} 篇笔记到「{1}」', [3, 'A/B'], 'Imported 3 notes into “A/B”'],
    ['missing argument in English', 'en', '当前：{0}', [], 'Now: '],
    ['a fragment may translate to nothing', 'en', '行', [], ''],
    ['the table template', 'en', '| 列1 | 列2 |\n| --- | --- |\n|  |  |', [], '| Column 1 | Column 2 |\n| --- | --- |\n|  |  |'],
    ['a name of the object prototype is no table text', 'en', 'constructor', [], 'constructor'],
  ])('%s', (_case, language, text, args, expected) => {
    expect(createTranslator(() => language).t(text, ...args)).toBe(expected);
  });
});

describe('singular forms', () => {
  it.each<[string, unknown[], string]>([
    ['{0} 篇笔记', [1], '1 note'],
    ['{0} 篇笔记', [2], '2 notes'],
    ['{0} 篇笔记', [0], '0 notes'],
    ['{0} 篇笔记', ['1'], '1 note'],
    ['{0} 篇笔记', [1.5], '1.5 notes'],
    ['已导入 {0} 篇笔记到「{1}」', [1, '工作'], 'Imported 1 note into “工作”'],
    ['已完成，{0} 篇笔记 · {1}', [1, '/tmp/a.twebackup'], 'Done, 1 note · /tmp/a.twebackup'],
    ['已完成，{0} 篇笔记 · {1}', [12, '/tmp/a.twebackup'], 'Done, 12 notes · /tmp/a.twebackup'],
    ['第 {0} 行', [1], 'Line 1'],
  ])('%s with %j in English', (text, args, expected) => {
    expect(english.t(text, ...args)).toBe(expected);
  });

  it.each([[1], [2]])('Chinese uses the same text for %i', (count) => {
    expect(chinese.t('{0} 篇笔记', count)).toBe(`${count} 篇笔记`);
  });
});
