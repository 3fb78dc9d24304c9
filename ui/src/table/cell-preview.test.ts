import { describe, expect, it } from 'vitest';
import { buildPreview } from '../editor/preview-builder';
import { stateOf } from '../format/test-state';

describe('the live preview in table cells', () => {
  /** Each decoration as "kind text", sorted. */
  function cellPreview(text: string): string[] {
    const state = stateOf(text);
    const { decorations } = buildPreview(state, [{ from: 0, to: state.doc.length }], { readOnly: false, cellMode: true });
    return decorations
      .map((range) => {
        const spec = range.value.spec as { class?: string; widget?: object };
        const slice = JSON.stringify(state.sliceDoc(range.from, range.to));
        return spec.widget ? `widget ${slice}` : spec.class ? `mark ${slice}: ${spec.class}` : `hide ${slice}`;
      })
      .sort();
  }

  it('shows inline formats as in the note', () => {
    expect(cellPreview('**b** *i* ~~s~~ <u>u</u> ==h== `c` [l](https://x.org)')).toEqual(
      [
        'hide "**"',
        'hide "**"',
        'mark "**b**": cm-lp-strong',
        'hide "*"',
        'hide "*"',
        'mark "*i*": cm-lp-em',
        'hide "~~"',
        'hide "~~"',
        'mark "s": cm-lp-strike',
        'hide "<u>"',
        'hide "</u>"',
        'mark "u": cm-lp-underline',
        'hide "=="',
        'hide "=="',
        'mark "h": cm-lp-mark',
        'hide "`"',
        'hide "`"',
        'mark "`c`": cm-lp-code',
        'hide "["',
        'hide "](https://x.org)"',
        'mark "[l](https://x.org)": cm-lp-link',
      ].sort(),
    );
  });

  it.each([
    ['a heading', '## title'],
    ['a bullet', '- item'],
    ['a task', '- [ ] task'],
    ['a quote', '> quoted'],
    ['a code fence', '```js\nlet a\n```'],
    ['an alignment block', '<div align="center" style="text-align:center">\nmid\n</div>'],
    ['an empty line', 'a\n\nb'],
  ])('leaves %s as plain text', (_name, text) => {
    expect(cellPreview(text)).toEqual([]);
  });

  it('drops the line decoration of a rule but still hides its text', () => {
    expect(cellPreview('a\n\n---')).toEqual(['hide "---"']);
  });
});
