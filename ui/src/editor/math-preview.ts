// Inline mathematics in live mode: each inline formula the main selection does not touch is
// drawn by KaTeX. Only the visible part of the note is scanned, from the paragraph break above it.
import { type EditorState, type Extension, type Range } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { blockAtLine, blockEndLine, codeFenceBlocks, codeFenceIndex } from './code-fences';
import { compositionEnded } from './composition';
import { scanMath } from './math-scan';
import { MathWidget } from './math-widget';

/** Where a scan for the range may start: the line after the nearest blank line above it. */
function scanStart(state: EditorState, from: number): number {
  let number = state.doc.lineAt(from).number;
  while (number > 1 && state.doc.line(number - 1).text.trim() !== '') {
    number--;
  }
  return state.doc.line(number).from;
}

/** The inline formulas of `ranges` as replacing widgets. */
export function mathDecorations(state: EditorState, ranges: readonly { from: number; to: number }[]): Range<Decoration>[] {
  const result: Range<Decoration>[] = [];
  const blocks = codeFenceBlocks(state);
  const { from: selFrom, to: selTo } = state.selection.main;
  let done = 0;
  for (const range of ranges) {
    const start = Math.max(scanStart(state, range.from), done);
    const end = state.doc.lineAt(range.to).to;
    const text = state.sliceDoc(start, end);
    if (!text.includes('$')) {
      done = end;
      continue;
    }
    const skip = (offset: number): number => {
      const line = state.doc.lineAt(start + offset);
      const block = blockAtLine(state.doc, blocks, line.number);
      return block ? state.doc.line(blockEndLine(state.doc, block)).to - start + 1 : -1;
    };
    for (const formula of scanMath(text, skip)) {
      const from = start + formula.from;
      const to = start + formula.to;
      if (formula.display || to < range.from || (selFrom <= to && selTo >= from)) {
        continue;
      }
      result.push(Decoration.replace({ widget: new MathWidget(formula.formula) }).range(from, to));
    }
    done = end;
  }
  return result;
}

const mathPlugin = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;

    constructor(view: EditorView) {
      this.decorations = this.build(view);
    }

    update(update: ViewUpdate): void {
      if (update.view.composing) {
        this.decorations = this.decorations.map(update.changes);
        return;
      }
      const ended = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(compositionEnded)));
      if (ended || update.docChanged || update.selectionSet || update.viewportChanged) {
        this.decorations = this.build(update.view);
      }
    }

    build(view: EditorView): DecorationSet {
      try {
        return Decoration.set(mathDecorations(view.state, view.visibleRanges), true);
      } catch (error) {
        console.error('[mathPreview] decoration build failed', error);
        return Decoration.none;
      }
    }
  },
  {
    decorations: (plugin) => plugin.decorations,
    provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.decorations ?? Decoration.none),
  },
);

/** Inline mathematics for live mode. */
export function mathPreview(): Extension {
  return [codeFenceIndex, mathPlugin];
}
