// The live preview: decorations for the visible lines, rebuilt on every change of text,
// selection or viewport (kept in place while an input method composes), plus the block widgets
// after code blocks, which need the whole note's fences.
import { syntaxTree } from '@codemirror/language';
import { type Extension, type Range, StateField, type Transaction } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { alignmentBoundaryIndex } from './alignment-blocks';
import { codeFenceBlocks, codeFenceIndex } from './code-fences';
import { CodeExitWidget } from './code-block-widgets';
import { compositionEnded } from './composition';
import { buildPreview, type PreviewOptions } from './preview-builder';
import { needsExit } from './preview-code';
import { sameTreeIn } from './tree-in-ranges';

const EXIT = Decoration.widget({ widget: new CodeExitWidget(), side: 1, block: true });

/** The "continue after the code block" strips; fences come from their incremental index. */
export const codeExits = StateField.define<DecorationSet>({
  create: (state) => exitDecorations(state),
  update(value, tr) {
    if (!tr.docChanged) {
      return value;
    }
    // A strip depends on its block and on whether the line after the block is blank.
    const sameBlocks = tr.startState.field(codeFenceIndex).shape === tr.state.field(codeFenceIndex).shape;
    return sameBlocks && !touchesLineAfterBlock(tr) ? value.map(tr.changes) : exitDecorations(tr.state);
  },
  provide: (field) => EditorView.decorations.from(field),
});

function touchesLineAfterBlock(tr: Transaction): boolean {
  const blocks = codeFenceBlocks(tr.state);
  const doc = tr.state.doc;
  let touches = false;
  tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    const [first, last] = [doc.lineAt(fromB).number, doc.lineAt(toB).number];
    touches ||= blocks.some((block) => block.closeLine !== null && block.closeLine + 1 >= first && block.closeLine + 1 <= last);
  });
  return touches;
}

function exitDecorations(state: EditorView['state']): DecorationSet {
  try {
    const ranges: Range<Decoration>[] = [];
    for (const block of codeFenceBlocks(state)) {
      if (needsExit(state.doc, block)) {
        ranges.push(EXIT.range(state.doc.line(block.closeLine!).to));
      }
    }
    return Decoration.set(ranges);
  } catch (error) {
    console.error('[livePreview] decoration build failed', error);
    return Decoration.none;
  }
}

function previewPlugin(options: PreviewOptions) {
  return ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      atomic: DecorationSet;
      private stale = false;

      constructor(view: EditorView) {
        ({ decorations: this.decorations, atomic: this.atomic } = this.build(view));
      }

      update(update: ViewUpdate): void {
        if (update.view.composing) {
          // Moving or re-hiding markers next to a composition would move its text.
          this.decorations = this.decorations.map(update.changes);
          this.atomic = this.atomic.map(update.changes);
          this.stale ||= update.docChanged || update.selectionSet;
          return;
        }
        const ended = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(compositionEnded)));
        if (
          this.stale ||
          ended ||
          update.docChanged ||
          update.selectionSet ||
          update.viewportChanged ||
          !sameTreeIn(syntaxTree(update.startState), syntaxTree(update.state), update.view.visibleRanges)
        ) {
          this.stale = false;
          ({ decorations: this.decorations, atomic: this.atomic } = this.build(update.view));
        }
      }

      build(view: EditorView): { decorations: DecorationSet; atomic: DecorationSet } {
        try {
          const { decorations, atomic } = buildPreview(view.state, view.visibleRanges, options);
          return { decorations: Decoration.set(decorations, true), atomic: Decoration.set(atomic, true) };
        } catch (error) {
          console.error('[livePreview] decoration build failed', error);
          return { decorations: Decoration.none, atomic: Decoration.none };
        }
      }
    },
    {
      decorations: (plugin) => plugin.decorations,
      provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.atomic ?? Decoration.none),
    },
  );
}

/** The live preview with its indexes of fences and alignment boundaries. */
export function livePreview(options: PreviewOptions): Extension {
  return [codeFenceIndex, alignmentBoundaryIndex, codeExits, previewPlugin(options)];
}
