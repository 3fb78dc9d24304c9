import { beforeAll, describe, expect, it } from 'vitest';
import { loadKatex } from '../editor/katex-loader';
import { type RenderInput, renderMarkdown } from './block-render';
import { loadCodeLanguage } from './code-highlight';

const ROOT = '/data/TarnwickEditor/Notebooks';

function render(source: string, options: Partial<RenderInput> = {}): string {
  return renderMarkdown({
    source,
    notePath: 'Book/Note',
    libraryRootPath: ROOT,
    preserveLineSpacing: false,
    assetUrl: (path) => `asset:${path}`,
    ...options,
  });
}

/** The blocks without the `tw-md` wrapper. */
function blocks(source: string, options: Partial<RenderInput> = {}): string {
  const html = render(source, options);
  expect(html.startsWith('<div class="tw-md">')).toBe(true);
  return html.slice('<div class="tw-md">'.length, -'</div>'.length);
}

const PRESERVE = { preserveLineSpacing: true };
const metaLine = (meta: unknown) => `<!-- tw-table ${encodeURIComponent(JSON.stringify(meta))} -->`;

beforeAll(async () => {
  await Promise.all([loadKatex(), loadCodeLanguage('python')]);
});

describe('an empty rendering', () => {
  it.each<[string, string, Partial<RenderInput>]>([
    ['an empty note', '', {}],
    ['only blank lines', '\n  \n\t\n', {}],
    ['only blank lines, spacing kept', '\n\n\n', PRESERVE],
    ['only a table metadata comment', metaLine({ width: 300 }), {}],
  ])('shows "暂无内容" for %s', (_what, source, options) => {
    expect(render(source, options)).toBe('<p class="tw-muted">暂无内容</p>');
  });
});

describe('blank lines, rules and paragraphs', () => {
  it.each([
    ['blank lines are skipped', 'a\n\nb', '<p class="tw-md-p">a</p><p class="tw-md-p">b</p>', {}],
    [
      'kept blank lines keep their height, except the last line',
      'a\n\nb\n',
      '<p class="tw-md-p">a</p><div class="tw-md-blank-line" aria-hidden="true"></div><p class="tw-md-p">b</p>',
      PRESERVE,
    ],
    ['CRLF line ends', 'a\r\nb', '<p class="tw-md-p">a</p><p class="tw-md-p">b</p>', {}],
    ['rules of three or more', '---\n ***** \n___', '<hr class="tw-md-hr"><hr class="tw-md-hr"><hr class="tw-md-hr">', {}],
    ['two dashes are text', '--', '<p class="tw-md-p">--</p>', {}],
    ['an indented heading is text', ' # no', '<p class="tw-md-p"> # no</p>', {}],
  ])('%s', (_what, source, expected, options) => {
    expect(blocks(source, options)).toBe(expected);
  });
});

describe('headings', () => {
  it('maps levels one step down, capped at h5, with their source offsets', () => {
    expect(blocks('# A\n## B\n###### F')).toBe(
      '<h2 class="tw-md-heading h1" data-outline-offset="0">A</h2>' +
        '<h3 class="tw-md-heading h2" data-outline-offset="4">B</h3>' +
        '<h5 class="tw-md-heading h6" data-outline-offset="9">F</h5>',
    );
  });

  it('puts the title meta under a level-1 heading on the first line only', () => {
    const titleMeta = { timeLabel: '最近修改 <12:00>' };
    expect(blocks('# Title', { titleMeta })).toBe(
      '<h2 class="tw-md-heading h1" data-outline-offset="0">Title</h2>' +
        '<div class="tw-md-title-meta"><span class="tw-md-title-meta__time">最近修改 &lt;12:00&gt;</span></div>',
    );
    expect(blocks('## Sub', { titleMeta })).not.toContain('tw-md-title-meta');
    expect(blocks('text\n# Later', { titleMeta })).not.toContain('tw-md-title-meta');
  });
});

describe('lists', () => {
  it.each([
    [
      'bullets of any marker form one list',
      '- a\n* b\n+   c',
      {},
      '<ul class="tw-md-list is-bullet"><li><span class="tw-md-list-content">a</span></li><li><span class="tw-md-list-content">b</span></li><li><span class="tw-md-list-content">c</span></li></ul>',
    ],
    [
      'a change of kind starts a new list',
      '- a\n1. b',
      {},
      '<ul class="tw-md-list is-bullet"><li><span class="tw-md-list-content">a</span></li></ul><ol class="tw-md-list is-ordered"><li><span class="tw-md-list-content">b</span></li></ol>',
    ],
    [
      'without kept spacing all blanks after the marker go',
      '1.  two blanks',
      {},
      '<ol class="tw-md-list is-ordered"><li><span class="tw-md-list-content">two blanks</span></li></ol>',
    ],
    [
      'with kept spacing the second blank stays and the marker is kept',
      '1.  two blanks',
      PRESERVE,
      '<ol class="tw-md-list is-ordered" style="--tw-pdf-marker-width:2ch"><li data-pdf-marker="1."><span class="tw-md-list-content"> two blanks</span></li></ol>',
    ],
    [
      'markers 9 and 10 share a box three characters wide',
      '9. nine\n10) ten',
      PRESERVE,
      '<ol class="tw-md-list is-ordered" style="--tw-pdf-marker-width:3ch"><li data-pdf-marker="9."><span class="tw-md-list-content">nine</span></li><li data-pdf-marker="10)"><span class="tw-md-list-content">ten</span></li></ol>',
    ],
    [
      'tasks, open and ticked',
      '- [ ] open\n- [X]  done',
      {},
      '<ul class="tw-md-list is-bullet"><li class="tw-md-task"><span class="tw-md-taskbox"></span><span class="tw-md-list-content">open</span></li><li class="tw-md-task is-checked"><span class="tw-md-taskbox"></span><span class="tw-md-list-content">done</span></li></ul>',
    ],
    [
      'an indented item is not a list line',
      '  - nested',
      {},
      '<p class="tw-md-p">  - nested</p>',
    ],
  ])('%s', (_what, source, options, expected) => {
    expect(blocks(source, options)).toBe(expected);
  });
});

describe('quotes and callouts', () => {
  it('renders a quote line by line', () => {
    expect(blocks('> one\n>two\n  > three')).toBe(
      '<blockquote class="tw-md-quote"><div class="tw-md-quote__body"><div>one</div><div>two</div><div>three</div></div></blockquote>',
    );
  });

  it.each([
    [
      'colour and icon, default title hidden',
      '> [!note:#dbe8ff:rocket] 提示\n> body',
      '<aside class="tw-md-callout is-note" style="--tw-callout-bg:#dbe8ff"><span class="tw-md-callout__icon" data-icon="rocket" aria-hidden="true"></span><div class="tw-md-callout__body"><div>body</div></div></aside>',
    ],
    [
      'a title of its own is the first line',
      '> [!tip:pin] 小习惯\n> body',
      '<aside class="tw-md-callout is-note" style="--tw-callout-bg:#fff6d6"><span class="tw-md-callout__icon" data-icon="pin" aria-hidden="true"></span><div class="tw-md-callout__body"><div>小习惯</div><div>body</div></div></aside>',
    ],
    [
      'no parameters: default colour and icon',
      '> [!note]',
      '<aside class="tw-md-callout is-note" style="--tw-callout-bg:#fff6d6"><span class="tw-md-callout__icon" data-icon="lightbulb" aria-hidden="true"></span><div class="tw-md-callout__body"></div></aside>',
    ],
    [
      'a colour that is not a hex colour is an icon, never a style',
      '> [!note:red;background:url(x)]',
      '<aside class="tw-md-callout is-note" style="--tw-callout-bg:#fff6d6"><span class="tw-md-callout__icon" data-icon="red;background" aria-hidden="true"></span><div class="tw-md-callout__body"></div></aside>',
    ],
  ])('a callout: %s', (_what, source, expected) => {
    expect(blocks(source)).toBe(expected);
  });
});

describe('alignment blocks', () => {
  it.each([
    [
      'one block, its lines rendered inside',
      '<div align="center">\n**a**\n</div>\nafter',
      '<div class="tw-md-align is-center" style="text-align:center"><p class="tw-md-p"><strong>a</strong></p></div><p class="tw-md-p">after</p>',
    ],
    [
      'nested blocks close in order',
      "<div align='right'>\n<div align=\"center\">\nc\n</div>\nr\n</div>",
      '<div class="tw-md-align is-right" style="text-align:right"><div class="tw-md-align is-center" style="text-align:center"><p class="tw-md-p">c</p></div><p class="tw-md-p">r</p></div>',
    ],
    ['blank inner lines give a line break', '<div align="left">\n\n</div>', '<div class="tw-md-align is-left" style="text-align:left"><br></div>'],
    ['an unclosed block is text', '<div align="center">\nx', '<p class="tw-md-p">&lt;div align=&quot;center&quot;&gt;</p><p class="tw-md-p">x</p>'],
  ])('%s', (_what, source, expected) => {
    expect(blocks(source)).toBe(expected);
  });
});

describe('code blocks', () => {
  it.each([
    ['an unknown language stays plain', '```nosuchlang\n<b> & x\n```', '<pre class="tw-md-codeblock" data-lang="nosuchlang"><code>&lt;b&gt; &amp; x</code></pre>'],
    ['no language', '~~~~\na\n~~~\n~~~~~', '<pre class="tw-md-codeblock"><code>a\n~~~</code></pre>'],
    ['an unclosed fence runs to the end', '```\na\n\nb', '<pre class="tw-md-codeblock"><code>a\n\nb</code></pre>'],
  ])('%s', (_what, source, expected) => {
    expect(blocks(source)).toBe(expected);
  });

  it('colours a loaded language with token classes, escaping the code', () => {
    const html = blocks('```python\nif x < 1:\n    s = "<i>"  # note\n```');
    expect(html).toContain('<pre class="tw-md-codeblock" data-lang="python"><code><span class="tok-keyword">if</span>');
    expect(html).toContain('<span class="tok-string">&quot;&lt;i&gt;&quot;</span>');
    expect(html).toContain('<span class="tok-comment"># note</span>');
    expect(html).not.toContain('<i>');
  });
});

describe('display formulas', () => {
  it.each([
    ['between lines of $$', '$$\n\\frac{1}{3}\n$$'],
    ['on one line', '$$ x^2 $$'],
  ])('typesets a formula %s', (_what, source) => {
    const html = blocks(source);
    expect(html).toMatch(/^<div class="tw-md-math-block-wrap"><span class="tw-md-math-block"><span class="katex-display">/);
    expect(html).not.toContain('$$');
  });

  it('leaves an unclosed or empty $$ line as text', () => {
    expect(blocks('$$\nx')).toBe('<p class="tw-md-p">$$</p><p class="tw-md-p">x</p>');
    expect(blocks('$$$$')).toBe('<p class="tw-md-p">$$$$</p>');
  });
});

describe('tables', () => {
  const TABLE = '| a | b |\n| :---: | ---: |\n| 1 | 2 |';

  it('renders header and body with column alignment and fixed layout', () => {
    expect(blocks(TABLE)).toBe(
      '<div class="tw-md-table-wrap"><table class="tw-md-table" style="table-layout:fixed;width:100%">' +
        '<thead><tr><th style="text-align:center;white-space:pre-wrap">a</th><th style="text-align:right;white-space:pre-wrap">b</th></tr></thead>' +
        '<tbody><tr><td style="text-align:center;white-space:pre-wrap">1</td><td style="text-align:right;white-space:pre-wrap">2</td></tr></tbody>' +
        '</table></div>',
    );
  });

  it('applies the metadata comment and skips it', () => {
    const meta = {
      width: 320,
      cols: [100, null],
      rows: [null, 40],
      cells: {
        '0:0': { align: 'left', bold: true, underline: true, strike: true, color: '#f00', bg: 'rgb(1, 2, 3)' },
        '1:0': { colSpan: 2, italic: true, strike: true },
        '1:1': { hidden: true },
      },
    };
    const html = blocks(`${TABLE}\n${metaLine(meta)}\nafter`);
    expect(html).toContain('style="table-layout:fixed;width:min(100%, 320px)"');
    expect(html).toContain(
      '<th style="width:100px;text-align:left;color:#f00;background:rgb(1, 2, 3);font-weight:700;text-decoration:underline;white-space:pre-wrap">a</th>',
    );
    expect(html).toContain(
      '<tbody><tr><td colspan="2" style="width:100px;height:40px;text-align:center;font-style:italic;text-decoration:line-through;white-space:pre-wrap">1</td></tr></tbody>',
    );
    expect(html).not.toContain('tw-table');
    expect(html.endsWith('<p class="tw-md-p">after</p>')).toBe(true);
  });

  it('drops unsafe colours and ignores a comment that does not parse, still skipping it', () => {
    const unsafe = blocks(`${TABLE}\n${metaLine({ cells: { '0:0': { color: 'red;background:url(x)' } } })}`);
    expect(unsafe).not.toContain('url(x)');
    expect(blocks(`${TABLE}\n<!-- tw-table %7Bbroken -->`)).toBe(blocks(TABLE));
  });

  it('renders cell text inline, with escaped pipes and line breaks', () => {
    const html = blocks('| **a** \\| b | c<br>d |\n| --- | --- |');
    expect(html).toContain('<strong>a</strong> | b</th>');
    expect(html).toContain('>c\nd</th>');
  });

  it('shows rows that do not parse as a table as raw text', () => {
    expect(blocks('| a | b |\n| --- | x |')).toBe('<pre class="tw-md-codeblock">| a | b |\n| --- | x |</pre>');
  });

  it('ends a paragraph where a table starts', () => {
    expect(blocks(`text\n${TABLE}`)).toMatch(/^<p class="tw-md-p">text<\/p><div class="tw-md-table-wrap">/);
  });
});

describe('escaping', () => {
  it.each([
    ['markup in text', '<script>alert(1)</script> <b>x</b>', '<p class="tw-md-p">&lt;script&gt;alert(1)&lt;/script&gt; &lt;b&gt;x&lt;/b&gt;</p>'],
    ['a heading', '# <img src=x onerror=alert(1)>', '<h2 class="tw-md-heading h1" data-outline-offset="0">&lt;img src=x onerror=alert(1)&gt;</h2>'],
    ['a quote', "> '\"&", '<blockquote class="tw-md-quote"><div class="tw-md-quote__body"><div>&#39;&quot;&amp;</div></div></blockquote>'],
  ])('escapes %s', (_what, source, expected) => {
    expect(blocks(source)).toBe(expected);
  });
});
