// The shown tree as a flat list of fixed-height rows, and which of them the scroll area shows.
import type { LibraryNote, LibraryNotebook } from '../shell/commands';
import type { VisibleNotebook } from './tree-filter';

/** Height of every tree row in pixels; the style sheet gives rows the same height. */
export const TREE_ROW_HEIGHT = 28;
/** Indentation per depth level in pixels. */
export const TREE_INDENT = 16;

export type TreeRow =
  | { kind: 'notebook'; notebook: LibraryNotebook; depth: number; expanded: boolean }
  | { kind: 'note'; note: LibraryNote; depth: number };

/**
 * Rows in display order: a notebook, then, when expanded, its notes and its child notebooks.
 * `expandAll` draws every notebook expanded (while filtering) without touching `expanded`.
 */
export function flattenTree(tree: readonly VisibleNotebook[], expanded: ReadonlySet<string>, expandAll: boolean): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (level: readonly VisibleNotebook[], depth: number) => {
    for (const { notebook, notes, children } of level) {
      const open = expandAll || expanded.has(notebook.id);
      rows.push({ kind: 'notebook', notebook, depth, expanded: open });
      if (open) {
        for (const note of notes) {
          rows.push({ kind: 'note', note, depth: depth + 1 });
        }
        visit(children, depth + 1);
      }
    }
  };
  visit(tree, 0);
  return rows;
}

/** True when the notebook has anything to expand. */
export function isExpandable(notebook: LibraryNotebook): boolean {
  return notebook.notes.length > 0 || notebook.children.length > 0;
}

export interface RowWindow {
  start: number;
  end: number;
}

/**
 * The rows [start, end) to render, `overscan` rows beyond each edge of the visible part.
 * `treeTop` is the tree's top relative to the scroll area's visible top (negative once scrolled past).
 */
export function rowWindow(treeTop: number, viewportHeight: number, rowCount: number, overscan: number): RowWindow {
  const first = Math.floor(-treeTop / TREE_ROW_HEIGHT);
  const last = Math.ceil((viewportHeight - treeTop) / TREE_ROW_HEIGHT);
  const clamp = (index: number) => Math.min(rowCount, Math.max(0, index));
  return { start: clamp(first - overscan), end: clamp(last + overscan) };
}

/** Every notebook depth first, with its depth: the destinations of the move dialog. */
export function notebookOutline(tree: readonly LibraryNotebook[]): { notebook: LibraryNotebook; depth: number }[] {
  const outline: { notebook: LibraryNotebook; depth: number }[] = [];
  const visit = (level: readonly LibraryNotebook[], depth: number) => {
    for (const notebook of level) {
      outline.push({ notebook, depth });
      visit(notebook.children, depth + 1);
    }
  };
  visit(tree, 0);
  return outline;
}
