// Writing an image's alt text back into the note, only where the note still holds the source
// the picture was drawn from.
import type { EditorState, TransactionSpec } from '@codemirror/state';
import { type ImageAlt, writeImageAlt } from '../render';

/**
 * The transaction rewriting the alt text of the image source `raw` at `from` and selecting the
 * new source, or null when the text there is no longer `raw`.
 */
export function altRewrite(state: EditorState, from: number, raw: string, alt: ImageAlt): TransactionSpec | null {
  const altEnd = raw.indexOf('](');
  if (!raw.startsWith('![') || altEnd < 0 || state.sliceDoc(from, from + raw.length) !== raw) {
    return null;
  }
  const source = '![' + writeImageAlt(alt) + raw.slice(altEnd);
  return {
    changes: { from, to: from + raw.length, insert: source },
    selection: { anchor: from, head: from + source.length },
    userEvent: 'input',
  };
}
