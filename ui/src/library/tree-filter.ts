// Which part of the library tree the sidebar shows for the search box's text, and the badge counts.
import type { LibraryNote, LibraryNotebook } from '../shell/commands';

/** A notebook as shown: the notes and child notebooks that pass the filter, in display order. */
export interface VisibleNotebook {
  notebook: LibraryNotebook;
  notes: readonly LibraryNote[];
  children: readonly VisibleNotebook[];
}

/** The search text as matched: trimmed and lower-cased; empty means no filter. */
export function normalizeSearch(text: string): string {
  return text.trim().toLowerCase();
}

/**
 * The tree filtered by a case-insensitive substring of the trimmed `searchText`. Blank text shows
 * everything. Otherwise a notebook is shown when its name or one of its notes' titles matches, or
 * when any notebook beneath it is shown, so that a match at any depth stays reachable from the top;
 * a shown notebook lists only its matching notes.
 */
export function filterLibraryTree(notebooks: readonly LibraryNotebook[], searchText: string): VisibleNotebook[] {
  const query = normalizeSearch(searchText);
  return query === '' ? notebooks.map(unfiltered) : filterLevel(notebooks, query);
}

function unfiltered(notebook: LibraryNotebook): VisibleNotebook {
  return { notebook, notes: notebook.notes, children: notebook.children.map(unfiltered) };
}

function filterLevel(notebooks: readonly LibraryNotebook[], query: string): VisibleNotebook[] {
  const shown: VisibleNotebook[] = [];
  for (const notebook of notebooks) {
    const notes = notebook.notes.filter((note) => note.title.toLowerCase().includes(query));
    const children = filterLevel(notebook.children, query);
    if (notes.length > 0 || children.length > 0 || notebook.name.toLowerCase().includes(query)) {
      shown.push({ notebook, notes, children });
    }
  }
  return shown;
}

const noteCounts = new WeakMap<LibraryNotebook, number>();

/**
 * Number of notes in the notebook and every notebook below it. Cached per notebook object: a
 * refresh keeps the objects of unchanged notebooks, so only changed branches are counted again.
 */
export function countNotes(notebook: LibraryNotebook): number {
  let count = noteCounts.get(notebook);
  if (count === undefined) {
    count = notebook.children.reduce((sum, child) => sum + countNotes(child), notebook.notes.length);
    noteCounts.set(notebook, count);
  }
  return count;
}
