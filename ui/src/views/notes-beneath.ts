// The notes a list page shows: those of a notebook and every notebook beneath it.
import type { LibraryNote, LibraryNotebook } from '../shell/commands';

function collect(notebooks: readonly LibraryNotebook[], into: LibraryNote[]): LibraryNote[] {
  for (const notebook of notebooks) {
    into.push(...notebook.notes);
    collect(notebook.children, into);
  }
  return into;
}

function find(notebooks: readonly LibraryNotebook[], path: string): LibraryNotebook | undefined {
  for (const notebook of notebooks) {
    if (notebook.id === path) {
      return notebook;
    }
    if (path.startsWith(notebook.id + '/')) {
      return find(notebook.children, path);
    }
  }
  return undefined;
}

/**
 * The notes of the notebook at `notebookPath` and of all notebooks beneath it (every note of the
 * library for null), in tree order: a notebook's own notes before its children's.
 */
export function notesBeneath(tree: readonly LibraryNotebook[], notebookPath: string | null): LibraryNote[] {
  if (notebookPath === null) {
    return collect(tree, []);
  }
  const notebook = find(tree, notebookPath);
  return notebook ? collect([notebook], []) : [];
}
