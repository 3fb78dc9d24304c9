import { describe, expect, it } from 'vitest';
import { type DrawnPiece, formulaPartMarkup } from './formula-part-markup';

// Measured at a 20 px formula font: a 40 × 30 px part reaching 6 px below its baseline.
const BOX = { width: 40, height: 30, depth: 6 };
const FONT = { style: 'italic', weight: '400', smallCaps: false, size: 10, family: 'KaTeX_Math, "Times New Roman"' };

// The declarations of each style attribute in the markup, in order.
function styles(markup: string): Record<string, string>[] {
  return Array.from(markup.matchAll(/style="([^"]*)"/g), ([, text]) =>
    Object.fromEntries(
      text!
        .replaceAll('&quot;', '"')
        .split(';')
        .map((declaration) => [declaration.slice(0, declaration.indexOf(':')), declaration.slice(declaration.indexOf(':') + 1)]),
    ),
  );
}

describe('a drawn formula part', () => {
  it('is an inline grid in em of the measured font, whose first item ends at the baseline', () => {
    const markup = formulaPartMarkup(BOX, [], 20);
    expect(markup).toMatch(/^<span class="tw-md-math-drawing" /);
    const [part, baseline] = styles(markup);
    expect(part).toMatchObject({ display: 'inline-grid', width: '2em', height: '1.5em' });
    expect(baseline).toEqual({ 'grid-area': '1/1', height: '1.2em' });
  });

  it.each<[string, DrawnPiece, Record<string, string>]>([
    [
      'a glyph run: its size against the part, its margins and line against its own size',
      { kind: 'text', x: 5, y: 2.5, width: 8, height: 12, font: FONT, color: 'currentColor', text: 'x<&' },
      { margin: '0.25em 0 0 0.5em', font: 'italic 400 0.5em/1.2em KaTeX_Math, "Times New Roman"', color: 'currentColor', 'white-space': 'pre' },
    ],
    [
      'a rule',
      { kind: 'rect', x: 2, y: 10, width: 30, height: 1, color: 'rgb(255, 0, 0)' },
      { margin: '0.5em 0 0 0.1em', width: '1.5em', height: '0.05em', background: 'rgb(255, 0, 0)' },
    ],
    [
      'a picture, cut by the box that cut it',
      {
        kind: 'picture',
        x: 4,
        y: 8,
        width: 400,
        height: 10,
        clip: { x: 2, y: 8, width: 20, height: 10 },
        viewBox: '0 0 400000 1080',
        aspect: 'xMinYMin slice',
        color: 'currentColor',
        inner: '<path d="M0 0h10"></path>',
      },
      { margin: '0.4em 0 0 0.1em', width: '1em', height: '0.5em', overflow: 'hidden' },
    ],
  ])('places %s', (_what, piece, style) => {
    const markup = formulaPartMarkup(BOX, [piece], 20);
    const [, , item, inner] = styles(markup);
    expect(item).toMatchObject({ 'grid-area': '1/1', ...style });
    if (piece.kind === 'text') {
      expect(markup).toContain('>x&lt;&amp;</span>');
    }
    if (piece.kind === 'picture') {
      expect(markup).toContain('viewBox="0 0 400000 1080" preserveAspectRatio="xMinYMin slice"');
      expect(inner).toMatchObject({ width: '20em', height: '0.5em', margin: '0em 0 0 0.1em' });
      expect(markup).toContain('<path d="M0 0h10"></path></svg></span></span>');
    }
  });
});
