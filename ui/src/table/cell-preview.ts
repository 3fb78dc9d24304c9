// The live preview inside a table cell: the editor's builder in cell mode over the cell's whole
// text, held in place while an input method composes.
import { syntaxTree } from '@codemirror/language';
import type { Extension } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from '@codemirror/view';
import { compositionEnded } from '../editor/composition';
import { buildPreview, type PreviewOptions } from '../editor/preview-builder';

type Sets = { decorations: DecorationSet; atomic: DecorationSet };

function build(view: EditorView, options: PreviewOptions): Sets {
  try {
    const { decorations, atomic } = buildPreview(view.state, [{ from: 0, to: view.state.doc.length }], { ...options, cellMode: true });
    return { decorations: Decoration.set(decorations, true), atomic: Decoration.set(atomic, true) };
  } catch (error) {
    console.error('[livePreview] decoration build failed', error);
    return { decorations: Decoration.none, atomic: Decoration.none };
  }
}

/** The cell-mode preview of a cell editor. */
export function cellPreview(options: PreviewOptions): Extension {
  return ViewPlugin.fromClass(
    class {
      sets: Sets;
      private stale = false;

      constructor(view: EditorView) {
        this.sets = build(view, options);
      }

      update(update: ViewUpdate): void {
        if (update.view.composing) {
          this.sets = { decorations: this.sets.decorations.map(update.changes), atomic: this.sets.atomic.map(update.changes) };
          this.stale ||= update.docChanged || update.selectionSet;
          return;
        }
        const ended = update.transactions.some((tr) => tr.effects.some((effect) => effect.is(compositionEnded)));
        if (this.stale || ended || update.docChanged || update.selectionSet || syntaxTree(update.state) !== syntaxTree(update.startState)) {
          this.stale = false;
          this.sets = build(update.view, options);
        }
      }
    },
    {
      decorations: (value) => value.sets.decorations,
      provide: (value) => EditorView.atomicRanges.of((view) => view.plugin(value)?.sets.atomic ?? Decoration.none),
    },
  );
}
