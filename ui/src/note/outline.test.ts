import { describe, expect, it } from 'vitest';
import { outlineEntries } from './outline-entries';
import { parentEntryIds, visibleEntries } from './outline-visibility';

const levelsAndTexts = (text: string) => outlineEntries(text).map((entry) => [entry.level, entry.text]);

describe('outline entries', () => {
  it('lists ATX and setext headings with their offsets and ids', () => {
    const text = '# 标题\n正文\n\n## Two ##\nSetext\n======\n\nSub\n---\n';
    expect(outlineEntries(text)).toEqual([
      { id: 'h-0', level: 1, text: '标题', offset: 0 },
      { id: 'h-9', level: 2, text: 'Two', offset: 9 },
      { id: 'h-19', level: 1, text: 'Setext', offset: 19 },
      { id: 'h-34', level: 2, text: 'Sub', offset: 34 },
    ]);
  });

  it.each([
    ['closing # run', '### Title ###', 'Title'],
    ['# inside the text stays', '## C# notes', 'C# notes'],
    ['wiki links', '## See [[Other note]] and [[b]]', 'See Other note and b'],
    ['emphasis and code markers', '## **Bold** _it_ `code` *x*', 'Bold it code x'],
    ['blanks around', '#    spaced   ', 'spaced'],
    ['empty heading', '## ', ''],
    ['only a closing run', '## ##', ''],
  ])('cleans the text: %s', (_what, source, expected) => {
    expect(levelsAndTexts(source + '\n')[0]?.[1]).toBe(expected);
  });

  it('ignores what the grammar does not call a heading', () => {
    const text = '```\n# not a heading\n```\n#no-space\n    # indented code\n<div align="center" style="text-align:center">\n\n# Centred\n\n</div>\n';
    expect(levelsAndTexts(text)).toEqual([[1, 'Centred']]);
  });

  it('finds headings inside quotes and lists', () => {
    expect(levelsAndTexts('> ## Quoted\n\n- ### Listed\n')).toEqual([
      [2, 'Quoted'],
      [3, 'Listed'],
    ]);
  });

  it('gives nothing for a text without headings', () => {
    expect(outlineEntries('plain\n\ntext')).toEqual([]);
  });
});

describe('collapsing the outline', () => {
  const entries = outlineEntries('# A\n## A1\n### A1a\n## A2\n# B\n## B1\n');
  const texts = (collapsed: string[]) => visibleEntries(entries, new Set(collapsed)).map((entry) => entry.text);
  const id = (text: string) => entries.find((entry) => entry.text === text)!.id;

  it('hides the deeper headings after a collapsed level-1 heading until the next level-1 heading', () => {
    expect(texts([id('A')])).toEqual(['A', 'B', 'B1']);
  });

  it('hides only below a collapsed level-2 heading, up to its next sibling', () => {
    expect(texts([id('A1')])).toEqual(['A', 'A1', 'A2', 'B', 'B1']);
  });

  it('keeps everything with nothing collapsed, and inner collapses under a collapsed parent change nothing', () => {
    expect(texts([])).toEqual(['A', 'A1', 'A1a', 'A2', 'B', 'B1']);
    expect(texts([id('A'), id('A1')])).toEqual(['A', 'B', 'B1']);
  });

  it('offers a caret only where the next heading is deeper', () => {
    expect([...parentEntryIds(entries)].map((parent) => entries.find((entry) => entry.id === parent)!.text)).toEqual(['A', 'A1', 'B']);
  });
});
