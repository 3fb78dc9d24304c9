import { beforeAll, describe, expect, it } from 'vitest';
import { loadKatex } from '../editor/katex-loader';
import { renderMarkdown } from './block-render';
import { fillFormulaPlaces, formulaHtml, renderWithFormulaPlaces } from './formula';

const render = (source: string) => () => renderMarkdown({ source, notePath: 'Book/Note', libraryRootPath: '/lib/Notebooks/', preserveLineSpacing: false });

beforeAll(async () => {
  await loadKatex();
});

describe('formulas left as places for drawing', () => {
  it('numbers each distinct formula once, in order, inline and display apart', () => {
    const places = renderWithFormulaPlaces(render('$a$ and $b$ and $a$\n\n$$a$$\n'));
    expect(places.keys).toEqual(['$a', '$b', '$$a']);
    expect(places.html.match(/<!--tw-formula:\d+-->/g)).toEqual([
      '<!--tw-formula:0-->',
      '<!--tw-formula:1-->',
      '<!--tw-formula:0-->',
      '<!--tw-formula:2-->',
    ]);
  });

  it('fills a place with its drawing, else with what an ordinary rendering has', () => {
    const source = '$a$ and $\\frac{1}{2}$\n';
    const filled = fillFormulaPlaces(renderWithFormulaPlaces(render(source)), new Map([['$a', '<i>drawn a</i>']]));
    expect(filled).toBe(render(source)().replace(formulaHtml('a', false), '<span class="tw-md-math-inline"><i>drawn a</i></span>'));
    expect(filled).toContain('class="katex"');
  });

  it('treats a note that spells out a place as text', () => {
    const places = renderWithFormulaPlaces(render('<!--tw-formula:0--> $x$\n'));
    expect(fillFormulaPlaces(places, new Map([['$x', 'X']]))).toContain('&lt;!--tw-formula:0--&gt; <span class="tw-md-math-inline">X</span>');
  });

  it('leaves nothing changed once the rendering is over', () => {
    renderWithFormulaPlaces(render('$a$\n'));
    expect(render('$a$\n')()).not.toContain('<!--');
  });
});
