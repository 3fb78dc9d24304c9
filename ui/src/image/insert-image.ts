// Inserting an image: the source is stored in the note's assets (unless it is already a page
// address), and the Markdown image replaces the selection on a line of its own.
import type { EditorState, TransactionSpec } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { fileUrlToPath, imageLabel } from '../render';

/** What insertion needs of the core. */
export interface ImageAssets {
  /** Fetches the notebooks root (and leaves it cached for resolving images). */
  notebooksRoot(): Promise<string>;
  /** Stores the picture in the note's `assets` and answers the reference to write. */
  storeNoteAsset(notePath: string, sourcePath: string): Promise<string>;
}

// Addresses the page already loads itself: never copied into the note.
const PAGE_ADDRESS = /^(?:blob:|asset:|twe:|twe-asset:)/i;

/** The destination written for `source`: the stored asset's reference, or the source itself. */
export async function imageDestination(source: string, notePath: string | null, assets: ImageAssets): Promise<string> {
  if (!notePath || PAGE_ADDRESS.test(source.trim())) {
    return source;
  }
  await assets.notebooksRoot();
  return assets.storeNoteAsset(notePath, fileUrlToPath(source) ?? source);
}

/** A destination as Markdown writes it: in angle brackets when it holds a blank, parenthesis or angle bracket. */
export function markdownDestination(url: string): string {
  return /[\s()<>]/.test(url) ? '<' + url.replace(/</g, '%3C').replace(/>/g, '%3E') + '>' : url;
}

/**
 * The transaction replacing the main selection by the image on a line of its own, with the
 * image source selected. The alt text is the selected text, else `name`, else the default label.
 */
export function imageInsertion(state: EditorState, url: string, name?: string): TransactionSpec {
  const { from, to } = state.selection.main;
  const alt = imageLabel(state.sliceDoc(from, to) || name || '');
  const source = `![${alt}](${markdownDestination(url)})`;
  const before = from > state.doc.lineAt(from).from ? '\n' : '';
  const after = to < state.doc.lineAt(to).to ? '\n' : '';
  const start = from + before.length;
  return {
    changes: { from, to, insert: before + source + after },
    selection: { anchor: start, head: start + source.length },
    scrollIntoView: true,
    userEvent: 'input',
  };
}

/** Stores `source` for the note and inserts it at the view's selection; fails leaving the text unchanged. */
export async function insertImage(
  view: EditorView,
  source: string,
  notePath: string | null,
  name: string | undefined,
  assets: ImageAssets,
): Promise<void> {
  const url = await imageDestination(source, notePath, assets);
  view.dispatch(imageInsertion(view.state, url, name));
  view.focus();
}
