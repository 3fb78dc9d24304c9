import { beforeAll, describe, expect, it } from 'vitest';
import { loadKatex } from '../editor/katex-loader';
import { renderInline } from './inline-render';

const context = { notePath: 'Book/Note', libraryRootPath: '/lib/Notebooks/', assetUrl: (path: string) => `asset:${path}` };
const inline = (text: string) => renderInline(text, context);
const LINK_ATTRIBUTES = 'target="_blank" rel="noopener noreferrer"';

beforeAll(async () => {
  await loadKatex();
});

describe('inline forms', () => {
  it.each([
    ['strong', '**a** b', '<strong>a</strong> b'],
    ['strong with underscores', '__a__', '<strong>a</strong>'],
    ['a tripled marker', '***a*** b', '<strong><em>a</em></strong> b'],
    ['emphasis', '*a* _b_', '<em>a</em> <em>b</em>'],
    ['emphasis around strong', '*a **b** c*', '<em>a <strong>b</strong> c</em>'],
    ['blank markers stay text', '** ** and ~~ ~~', '** ** and ~~ ~~'],
    ['strikethrough', '~~gone~~', '<del>gone</del>'],
    ['highlight', '==hi==', '<mark class="tw-md-mark">hi</mark>'],
    ['code keeps its text raw', '`**a** <b>`', '<code>**a** &lt;b&gt;</code>'],
    ['the earliest form wins', '`*a*` *b*', '<code>*a*</code> <em>b</em>'],
    ['underline', '<u class="x">u</u>', '<u>u</u>'],
    ['text colour', '<span style="color: #c00; font-size: 9px">red</span>', '<span class="tw-md-color" style="color:#c00">red</span>'],
    ['a span without colour', '<span>plain</span>', '<span class="tw-md-color">plain</span>'],
    ['nested spans pair by a stack', '<span style="color:red">a <span style="color:blue">b</span> c</span>', '<span class="tw-md-color" style="color:red">a <span class="tw-md-color" style="color:blue">b</span> c</span>'],
    ['an unsafe colour is dropped', '<span style="color:url(x)">a</span>', '<span class="tw-md-color">a</span>'],
    ['only the colour declaration is taken', '<span style="color:red;background:url(x)">a</span>', '<span class="tw-md-color" style="color:red">a</span>'],
    ['a mark with its colour', '<mark style="background-color:#ff0">m</mark>', '<mark class="tw-md-mark" style="background-color:#ff0">m</mark>'],
    ['other markup is text', '<b onclick="x()">b</b>', '&lt;b onclick=&quot;x()&quot;&gt;b&lt;/b&gt;'],
    ['an unclosed tag is text', '<span>open', '&lt;span&gt;open'],
  ])('%s', (_what, text, expected) => {
    expect(inline(text)).toBe(expected);
  });
});

describe('links', () => {
  it.each([
    ['https', 'https://example.com/a?b=1&c=2', 'https://example.com/a?b=1&amp;c=2'],
    ['http in capitals', 'HTTP://e.com', 'HTTP://e.com'],
    ['mailto', 'mailto:a@b.c', 'mailto:a@b.c'],
    ['tel', 'tel:+123', 'tel:+123'],
    ['a fragment', '#part', '#part'],
    ['angle brackets and escaped parentheses', '<https://e.com/a\\(1\\)>', 'https://e.com/a(1)'],
    ['javascript', 'javascript:alert(1)', '#'],
    ['javascript in capitals with blanks', ' JavaScript:alert(1)', '#'],
    ['data', 'data:text/html,<b>', '#'],
    ['vbscript', 'vbscript:x', '#'],
    ['file', 'file:///etc/passwd', '#'],
    ['a relative path', 'other/note.md', '#'],
    ['a quote that would end the attribute', 'https://e.com/"onmouseover="x', 'https://e.com/&quot;onmouseover=&quot;x'],
  ])('a %s destination', (_what, destination, href) => {
    // Parentheses end a plain destination, so destinations holding them are written in angle brackets.
    const written = /[()]/.test(destination) && !destination.startsWith('<') ? `<${destination}>` : destination;
    expect(inline(`[text](${written})`)).toBe(`<a class="tw-md-link" href="${href}" ${LINK_ATTRIBUTES}>text</a>`);
  });

  it('renders the text inline but never nests links', () => {
    expect(inline('[**b** https://e.com](https://x.org)')).toBe(
      `<a class="tw-md-link" href="https://x.org" ${LINK_ATTRIBUTES}><strong>b</strong> https://e.com</a>`,
    );
  });

  it('turns autolinks and bare addresses into links, up to a blank, bracket or parenthesis', () => {
    expect(inline('see <mailto:a@b.c> and (https://e.com/x) **b** http://f.org<i>')).toBe(
      `see <a class="tw-md-link" href="mailto:a@b.c" ${LINK_ATTRIBUTES}>mailto:a@b.c</a> and (` +
        `<a class="tw-md-link" href="https://e.com/x" ${LINK_ATTRIBUTES}>https://e.com/x</a>) <strong>b</strong> ` +
        `<a class="tw-md-link" href="http://f.org" ${LINK_ATTRIBUTES}>http://f.org</a>&lt;i&gt;`,
    );
  });
});

describe('images', () => {
  it.each([
    [
      'a relative picture with width and crop',
      '![logo|300|crop=0.1,0.1,0.5,0.5](assets/a b.png)',
      '<span class="tw-image-frame tw-md-image-frame" style="width:300px"><img class="tw-md-image" loading="lazy" alt="logo" src="asset:/lib/Notebooks/Book/Note/assets/a b.png" data-crop="0.1,0.1,0.5,0.5"></span>',
    ],
    [
      'a small width becomes 40 and a crop past the edge is ignored',
      '![x|20|crop=0.6,0,0.5,1](https://e.com/a.png)',
      '<span class="tw-image-frame tw-md-image-frame" style="width:40px"><img class="tw-md-image" loading="lazy" alt="x" src="https://e.com/a.png"></span>',
    ],
    [
      'no label',
      '![](<assets/a (1).png>)',
      '<span class="tw-image-frame tw-md-image-frame"><img class="tw-md-image" loading="lazy" alt="图片" src="asset:/lib/Notebooks/Book/Note/assets/a (1).png"></span>',
    ],
    [
      'an alt text that would break out of its attribute',
      '![a" onerror="alert(1)](x.png)',
      '<span class="tw-image-frame tw-md-image-frame"><img class="tw-md-image" loading="lazy" alt="a&quot; onerror=&quot;alert(1)" src="asset:/lib/Notebooks/Book/Note/x.png"></span>',
    ],
  ])('%s', (_what, text, expected) => {
    expect(inline(text)).toBe(expected);
  });

  it('is found before a link starting one character later', () => {
    expect(inline('![a](x.png)')).toContain('<img');
  });
});

describe('formulas', () => {
  it('typesets inline and display formulas', () => {
    const html = inline('$x^2$ and $$y$$');
    expect(html).toMatch(/^<span class="tw-md-math-inline"><span class="katex">/);
    expect(html).toContain('<span class="tw-md-math-block"><span class="katex-display">');
    expect(html).not.toContain('$');
  });

  it('leaves a formula crossing a line break as text', () => {
    expect(inline('$a\nb$')).toBe('$a\nb$');
  });

  it('keeps the source readable when the formula does not parse', () => {
    expect(inline('$\\frac{$')).toContain('katex-error');
  });
});
