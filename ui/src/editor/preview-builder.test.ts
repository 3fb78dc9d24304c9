import { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { stateOf } from '../format/test-state';
import { alignmentBoundaryIndex } from './alignment-blocks';
import { codeFenceIndex } from './code-fences';
import { buildPreview } from './preview-builder';
import { SLASH_ENTRIES } from './slash-table';

/** What the preview draws for a text, one entry per decoration, as readable strings. */
function preview(text: string, readOnly = false): string[] {
  const state: EditorState = stateOf(text, [codeFenceIndex, alignmentBoundaryIndex]);
  const { decorations } = buildPreview(state, [{ from: 0, to: state.doc.length }], { readOnly });
  return decorations
    .map((range) => {
      const spec = range.value.spec as { class?: string; widget?: object; attributes?: { class?: string; style?: string } };
      const slice = JSON.stringify(state.sliceDoc(range.from, range.to));
      const style = spec.attributes?.style ? ` {${spec.attributes.style}}` : '';
      if (range.from === range.to && !spec.widget) {
        return `line ${state.doc.lineAt(range.from).number}: ${spec.class}${style}`;
      }
      if (spec.widget) {
        return `widget ${slice}: ${spec.widget.constructor.name}`;
      }
      return spec.class ? `mark ${slice}: ${spec.class}${style}` : `hide ${slice}`;
    })
    .sort();
}

describe('live preview', () => {
  it('hides heading markers and styles the line', () => {
    expect(preview('## Title')).toEqual(['hide "## "', 'line 1: cm-lp-heading-line cm-lp-h2-line']);
  });

  it('shows a # run without a blank plain', () => {
    expect(preview('#tag')).not.toContain('hide "#"');
  });

  it('shows bold ending in a full-width colon before Chinese text as bold', () => {
    expect(preview('**注意：**后文')).toEqual(['hide "**"', 'hide "**"', 'mark "注意：": cm-lp-strong']);
  });

  it('shows bold whose content ends with a blank as bold', () => {
    expect(preview('**one **rest')).toEqual(['hide "**"', 'hide "**"', 'mark "one ": cm-lp-strong']);
  });

  it('leaves snake_case names alone', () => {
    expect(preview('a snake_case_name')).toEqual([]);
  });

  it('shows a link by its text only', () => {
    expect(preview('[text](https://x.org)')).toEqual(['hide "["', 'hide "](https://x.org)"', 'mark "[text](https://x.org)": cm-lp-link']);
  });

  it('keeps a bare web address visible', () => {
    expect(preview('see https://x.org now').some((entry) => entry.startsWith('hide'))).toBe(false);
  });

  it.each([
    ['bullet', '- item', ['line 1: cm-lp-list-item cm-lp-list-depth-1', 'widget "- ": BulletWidget']],
    ['ordered', '1. item', ['line 1: cm-lp-list-item cm-lp-list-depth-1', 'mark "1.": cm-lp-list-source-num']],
    ['task', '- [x] done', ['line 1: cm-lp-list-item cm-lp-list-depth-1 cm-lp-task-item is-checked', 'mark "done": cm-lp-task-done-text', 'widget "- [x] ": TaskBoxWidget']],
  ])('draws a %s item', (_name, text, expected) => {
    expect(preview(text)).toEqual([...expected].sort());
  });

  it('gives nested items their depth', () => {
    expect(preview('- a\n  - b')).toContain('line 2: cm-lp-list-item cm-lp-list-depth-2');
  });

  it('draws a callout with its colour and icon button, hiding the default title', () => {
    const drawn = preview('> [!note:#dbe8ff:rocket] 提示\n> body\n\nafter');
    expect(drawn).toEqual(
      expect.arrayContaining([
        'line 1: cm-lp-callout cm-lp-callout-head cm-lp-callout-first {--tw-callout-bg:#dbe8ff;}',
        'widget "> [!note:#dbe8ff:rocket] 提示": CalloutHeadWidget',
        'line 2: cm-lp-callout cm-lp-callout-body cm-lp-callout-last {--tw-callout-bg:#dbe8ff;}',
      ]),
    );
  });

  it('ends a callout where a new one starts and leaves plain quotes plain', () => {
    const drawn = preview('> [!note] a\n> [!note:#fff:star] b\n\n> plain');
    expect(drawn).toContain('line 1: cm-lp-callout cm-lp-callout-head cm-lp-callout-first cm-lp-callout-last {--tw-callout-bg:#fff6d6;}');
    expect(drawn).toContain('line 4: cm-lp-quote');
  });

  it('draws fenced code with its header, spacers and the lines of the fences hidden', () => {
    const drawn = preview('```js\nlet a = 1;\nlet b;\n```\nnext');
    expect(drawn).toEqual(
      expect.arrayContaining([
        'line 1: cm-lp-codeblock-line cm-lp-codeblock-first',
        'hide "```js"',
        'line 2: cm-lp-codeblock-line cm-lp-codeblock-content-first cm-lp-codeblock-copy-line cm-lp-codeblock-lang-line',
        'widget "": CodeHeaderWidget',
        'line 3: cm-lp-codeblock-line cm-lp-codeblock-content-last',
        'line 4: cm-lp-codeblock-line cm-lp-codeblock-last',
      ]),
    );
    expect(drawn.filter((entry) => entry === 'widget "": CodeIndentWidget')).toHaveLength(4);
  });

  it('turns the rest of the note into code after an unclosed fence', () => {
    const drawn = preview('```\n**not bold**');
    expect(drawn).toContain('line 2: cm-lp-codeblock-line cm-lp-codeblock-content-first cm-lp-codeblock-copy-line cm-lp-codeblock-lang-line cm-lp-codeblock-content-last');
    expect(drawn.some((entry) => entry.includes('cm-lp-strong'))).toBe(false);
  });

  it('draws underline, colour and highlight tags', () => {
    expect(preview('<u>a</u> <span style="color:#f00">b</span> <mark style="background-color:#dff4c7">c</mark> ==d==')).toEqual(
      expect.arrayContaining([
        'mark "a": cm-lp-underline',
        'mark "b": cm-lp-color {color:#f00}',
        'mark "c": cm-lp-mark {background-color:#dff4c7}',
        'mark "d": cm-lp-mark',
        'hide "<span style=\\"color:#f00\\">"',
      ]),
    );
  });

  it('refuses a colour that is not a plain colour value', () => {
    expect(preview('<span style="color:url(x)">b</span>').some((entry) => entry.includes('cm-lp-color'))).toBe(false);
  });

  it('hides alignment boundaries and aligns the lines between', () => {
    expect(preview('<div align="right" style="text-align:right">\nr\n</div>')).toEqual(
      [
        'hide "<div align=\\"right\\" style=\\"text-align:right\\">"',
        'hide "</div>"',
        'line 1: cm-lp-align-boundary',
        'line 2: cm-lp-align-right',
        'line 3: cm-lp-align-boundary',
      ].sort(),
    );
  });

  it.each([
    ['a rule', '---', 'line 1: cm-lp-hr-line'],
    ['a table metadata comment', '<!-- tw-table {"merges":[]} -->', 'line 1: cm-lp-table-meta-line'],
  ])('hides %s', (_name, text, line) => {
    expect(preview(text, true)).toEqual([line, `hide ${JSON.stringify(text)}`].sort());
  });

  it('marks a rule active under the caret unless read-only', () => {
    expect(preview('a\n---‸')).toContain('line 2: cm-lp-hr-line is-active');
    expect(preview('a\n---‸', true)).toContain('line 2: cm-lp-hr-line');
  });

  it('draws display formula source as it is, with no Markdown styles inside', () => {
    expect(preview('$$\nx\\,dx + a*b*c + <u>u</u>\n$$')).toEqual([]);
    expect(preview('$$ a_1 * b_2 * c $$')).toEqual([]);
  });

  it('marks doubled-bracket text and nothing else there', () => {
    expect(preview('[[Page]]')).toEqual(['mark "[Page]": cm-lp-bracket-text']);
  });

  // A caret placed inside hidden text (a slash entry's empty pair) could not be drawn there, and
  // typing would land after the hidden range instead.
  it.each(SLASH_ENTRIES.filter((entry) => entry.action.kind === 'text').map((entry) => [entry.label, entry] as const))(
    'keeps the text around the caret %s leaves on an empty line visible',
    (_label, entry) => {
      if (entry.action.kind !== 'text') {
        return;
      }
      const inserted = entry.action.text('zh-CN');
      const before = 'a\n\n';
      const text = before + inserted.slice(0, entry.action.caret(inserted)) + '‸' + inserted.slice(entry.action.caret(inserted));
      const state = stateOf(text, [codeFenceIndex, alignmentBoundaryIndex]);
      const caret = state.selection.main.head;
      const { atomic } = buildPreview(state, [{ from: 0, to: state.doc.length }], { readOnly: false });
      expect(atomic.filter((range) => range.from < caret && caret < range.to).map((range) => state.sliceDoc(range.from, range.to))).toEqual([]);
    },
  );

  it('only builds the lines asked for', () => {
    const state = stateOf('# a\n\n**b**', [codeFenceIndex, alignmentBoundaryIndex]);
    const { decorations } = buildPreview(state, [{ from: 5, to: 10 }], { readOnly: false });
    expect(decorations.every((range) => range.from >= 5)).toBe(true);
    expect(decorations.length).toBeGreaterThan(0);
  });
});
