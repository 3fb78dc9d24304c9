// Library changes the sidebar starts that are more than one store action.
import { translateError } from '../i18n';
import { appStore, client } from '../shell/app-store';
import type { LibraryNotebook } from '../shell/commands';
import type { DropMove } from './tree-drag';
import { siblingNotebooks, swappedSiblingNames } from './tree-lookup';

/** For store actions that already put their failure into the error banner and rethrow it. */
export function ignoreFailure(): void {}

/**
 * Swaps the notebook with its neighbour above (−1) or below (+1) and refreshes the tree; a failure
 * goes to the error banner.
 */
export async function moveNotebookBy(notebook: LibraryNotebook, delta: -1 | 1): Promise<void> {
  const store = appStore.getState();
  const ordered = swappedSiblingNames(siblingNotebooks(store.notebooks, notebook.parentPath), notebook.id, delta);
  if (!ordered) {
    return;
  }
  try {
    await client.reorderNotebooks(notebook.parentPath, ordered);
    await appStore.getState().refresh();
  } catch (error) {
    appStore.getState().setError(translateError(String(error)));
  }
}

/** Carries out a drop of the tree through the store's positioned moves. */
export function applyDrop(move: DropMove): void {
  const store = appStore.getState();
  const done =
    move.kind === 'note'
      ? store.moveNoteToNotebook(move.path, move.notebookPath, move.beforePath)
      : store.moveNotebookToParent(move.path, move.parentPath, move.beforePath);
  done.catch(ignoreFailure);
}
