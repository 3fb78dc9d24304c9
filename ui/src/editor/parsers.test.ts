import { markdownLanguage } from '@codemirror/lang-markdown';
import { syntaxTree } from '@codemirror/language';
import { classHighlighter, highlightTree } from '@lezer/highlight';
import { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { stateOf } from '../format/test-state';
import { alignmentBlocks, alignmentBoundary, alignmentBoundaryIndex, boundaryLines, lineAlignment } from './alignment-blocks';
import { codeFenceBlocks, codeFenceIndex } from './code-fences';
import { codeLanguageFor } from './code-languages';
import { completionOffered } from './completion-trigger';
import { scanEmphasis } from './emphasis-scan';
import { scanMath } from './math-scan';
import { slashSource } from './slash-completion';
import { filterSlashEntries } from './slash-table';

const center = '<div align="center" style="text-align:center">';

describe('alignment blocks', () => {
  it.each([
    ['<div align="center">', 'center'],
    ["  <div align='right' style=\"text-align:right\">  ", 'right'],
    ['</div>', 'close'],
    ['<div align="justify">', null],
    ['<div class="x">', null],
    ['text', null],
  ])('reads %j as %s', (line, kind) => {
    expect(alignmentBoundary(line)).toBe(kind);
  });

  it('parses boundaries as their own nodes that end a paragraph', () => {
    const state = stateOf(`para\n${center}\ntext\n</div>`);
    const names: string[] = [];
    syntaxTree(state).iterate({ enter: (node) => void names.push(node.name) });
    expect(names.filter((name) => name === 'AlignmentBoundary')).toHaveLength(2);
    expect(names.filter((name) => name === 'HTMLBlock')).toHaveLength(0);
  });

  it('pairs nested blocks and gives each line its innermost alignment', () => {
    const state = stateOf(`a\n${center}\nb\n<div align="right">\nc\n</div>\nd\n</div>\ne\n</div>`);
    const blocks = alignmentBlocks(state);
    expect(blocks).toEqual([
      { openLine: 2, closeLine: 8, align: 'center' },
      { openLine: 4, closeLine: 6, align: 'right' },
    ]);
    expect([1, 3, 5, 7, 9].map((line) => lineAlignment(blocks, line))).toEqual(['left', 'center', 'right', 'center', 'left']);
  });

  it('keeps its incremental index equal to a full scan through edits', () => {
    let state = EditorState.create({ doc: `x\n${center}\ny\n</div>`, extensions: [alignmentBoundaryIndex, codeFenceIndex] });
    const edits = [
      { from: 0, insert: `${center}\n` },
      { from: 2, to: 6 },
      { from: state.doc.length, insert: '\n```\ncode\n```' },
      { from: 0, to: 12, insert: '</div>\n' },
    ];
    for (const change of edits) {
      state = state.update({ changes: { ...change, to: Math.min(change.to ?? change.from, state.doc.length) } }).state;
      const scanned = EditorState.create({ doc: state.doc });
      expect(boundaryLines(state)).toEqual(boundaryLines(scanned));
      expect(codeFenceBlocks(state)).toEqual(codeFenceBlocks(scanned));
    }
  });
});

describe('code fences', () => {
  it('pairs fences of the same character and at least the same length', () => {
    const state = EditorState.create({ doc: '````js\n```\n~~~\n````\n~~~\nopen' });
    expect(codeFenceBlocks(state)).toEqual([
      { openLine: 1, closeLine: 4, language: 'js', fence: '````' },
      { openLine: 5, closeLine: null, language: '', fence: '~~~' },
    ]);
  });

  it.each([
    ['JS', 'JavaScript'],
    ['python extra words', 'Python'],
    ['rs', 'Rust'],
    ['text', null],
    ['', null],
    ['nosuchlanguage', null],
  ])('finds the language of %j', (info, name) => {
    expect(codeLanguageFor(info)?.name ?? null).toBe(name);
  });
});

describe('emphasis scan', () => {
  it.each([
    ['\\*not\\*', []],
    ['*a* and _b_', ['*a*', '_b_']],
    ['~~gone~~', ['~~gone~~']],
    ['** **', []],
    ['**x**: already taken', []],
  ])('%j', (text, found) => {
    const taken: [number, number][] = text.startsWith('**x**') ? [[0, 5]] : [];
    expect(scanEmphasis(text, 0, taken).map((pair) => text.slice(pair.openFrom, pair.closeTo))).toEqual(found);
  });
});

describe('mathematics scan', () => {
  it.each([
    ['a $x^2$ b', ['x^2']],
    ['$$block$$ and $y$', ['$block', 'y']],
    ['\\$5 and $6', []],
    ['`$code$` $z$', ['z']],
    ['$a\nb$', []],
    ['$ $', []],
  ])('%j', (text, formulas) => {
    expect(scanMath(text).map((found) => (found.display ? '$' : '') + found.formula)).toEqual(formulas);
  });
});

describe('formulas in the syntax tree', () => {
  /** The node names and highlight classes found inside the formula `$`…`$` of `text`, outermost dollars included. */
  function markdownInside(text: string, formula: string): string[] {
    const state = stateOf(text);
    const from = text.indexOf(formula);
    const to = from + formula.length;
    const found: string[] = [];
    syntaxTree(state).iterate({
      from,
      to,
      enter: (node) => {
        if (node.from >= from && node.to <= to && !['Paragraph', 'DisplayMath', 'InlineMath'].includes(node.name)) {
          found.push(node.name);
        }
      },
    });
    highlightTree(syntaxTree(state), classHighlighter, (start, end, classes) => {
      if (start < to && end > from) {
        found.push(classes);
      }
    });
    return found;
  }

  it.each([
    ['a display formula with a TeX space', 'intro\n\n$$\n\\int x\\,dx\n$$\n', '$$\n\\int x\\,dx\n$$'],
    ['a display formula with stars and underscores', 'a $$ a*b*c + \\_x_ $$ b', '$$ a*b*c + \\_x_ $$'],
    ['an inline formula', 'see $x\\,y *z*$ here', '$x\\,y *z*$'],
  ])('reads no Markdown in %s', (_name, text, formula) => {
    expect(markdownInside(text, formula)).toEqual([]);
  });

  it.each([
    ['an escaped dollar', '\\$5 and *a*', 'Emphasis'],
    ['a blank formula', '$ $ and *a*', 'Emphasis'],
    ['a dollar in inline code', '`$x` *a* $', 'Emphasis'],
  ])('leaves Markdown around %s', (_name, text, node) => {
    const names: string[] = [];
    syntaxTree(stateOf(text)).iterate({ enter: (found) => void names.push(found.name) });
    expect(names).toContain(node);
    expect(names.filter((name) => name.endsWith('Math'))).toEqual([]);
  });
});

describe('slash entries', () => {
  it.each<[string, 'zh-CN' | 'en', string[]]>([
    ['', 'zh-CN', ['/图片']],
    ['标题', 'zh-CN', ['/标题1', '/标题2', '/标题3']],
    ['bo', 'en', ['/任务', '/粗体']],
    ['katex', 'zh-CN', ['/行内公式', '/块公式']],
    ['heading', 'zh-CN', []],
  ])('query %j in %s', (query, language, labels) => {
    const found = filterSlashEntries(query, language).map((entry) => entry.label);
    expect(query === '' ? found.slice(0, 1) : found).toEqual(labels);
  });

  it('offers every entry for an empty query, the image entry first', () => {
    expect(filterSlashEntries('', 'zh-CN')).toHaveLength(20);
  });
});

describe('where typing opens the completion list', () => {
  it.each([
    ['a slash at the start of a line', 'text\n/‸', true],
    ['a slash and a query after a blank', '写 /标题‸', true],
    ['a slash after a tab', 'a\t/标‸', true],
    ['an HTML tag being opened', 'text <ma‸', true],
    ['a slash after a letter, as in a path', 'a/b‸', false],
    ['a slash whose query ended with a blank', '/bo ‸', false],
    ['a query no entry matches', '/zzz‸', false],
    ['ordinary text', 'plain text‸', false],
  ])('%s', (_name, text, offered) => {
    const state = stateOf(text, [markdownLanguage.data.of({ autocomplete: slashSource })]);
    expect(completionOffered(state, state.selection.main.head)).toBe(offered);
  });
});
