// How editor extensions insert an image: the editor component provides the function, which
// knows the note and the core.
import { Facet } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

/** Stores `source` for the note and inserts it at the view's main selection. */
export type ImageInsert = (view: EditorView, source: string, name?: string) => Promise<void>;

export const imageInserter = Facet.define<ImageInsert, ImageInsert | null>({
  combine: (values) => values[values.length - 1] ?? null,
});
