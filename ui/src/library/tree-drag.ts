// The rules of dragging notes and notebooks in the tree: where a drop lands, whether it is
// allowed, and which move it asks of the store. Rows carry their item as data attributes.
import type { LibraryNotebook } from '../shell/commands';
import { findNotebook, nextPathAfter, siblingNotebooks } from './tree-lookup';

/** Pointer travel in pixels (straight line) before a press becomes a drag. */
export const DRAG_THRESHOLD = 5;
/** Share of a row's height at its top (before) and bottom (after) edges. */
export const DROP_EDGE = 0.16;

export type TreeItem =
  | { kind: 'note'; path: string; title: string; notebookPath: string }
  | { kind: 'notebook'; path: string; title: string; parentPath: string | null };

export type DropPosition = 'before' | 'after' | 'into';

export type DropMove =
  | { kind: 'note'; path: string; notebookPath: string; beforePath: string | null }
  | { kind: 'notebook'; path: string; parentPath: string | null; beforePath: string | null };

/** The data attributes a tree row carries so that a drag can find what lies under the pointer. */
export interface TreeTargetAttributes {
  'data-tw-tree-target': '';
  'data-tree-kind': TreeItem['kind'];
  'data-tree-path': string;
  'data-tree-title': string;
  'data-tree-notebook-path'?: string;
  'data-tree-parent-path'?: string;
}

export function treeTargetAttributes(item: TreeItem): TreeTargetAttributes {
  const base = {
    'data-tw-tree-target': '',
    'data-tree-kind': item.kind,
    'data-tree-path': item.path,
    'data-tree-title': item.title,
  } as const;
  if (item.kind === 'note') {
    return { ...base, 'data-tree-notebook-path': item.notebookPath };
  }
  return item.parentPath === null ? base : { ...base, 'data-tree-parent-path': item.parentPath };
}

/** The item described by an element's `dataset`, or null when it is no complete tree target. */
export function readTreeTarget(dataset: Readonly<Record<string, string | undefined>>): TreeItem | null {
  const { twTreeTarget, treeKind, treePath, treeTitle } = dataset;
  if (twTreeTarget === undefined || !treePath || treeTitle === undefined) {
    return null;
  }
  if (treeKind === 'note') {
    const notebookPath = dataset.treeNotebookPath;
    return notebookPath ? { kind: 'note', path: treePath, title: treeTitle, notebookPath } : null;
  }
  if (treeKind === 'notebook') {
    return { kind: 'notebook', path: treePath, title: treeTitle, parentPath: dataset.treeParentPath || null };
  }
  return null;
}

/** Where in a row of `height` at `top` the pointer at `y` drops: top edge, bottom edge or middle. */
export function dropPositionAt(y: number, top: number, height: number): DropPosition {
  const offset = y - top;
  if (offset < height * DROP_EDGE) {
    return 'before';
  }
  return offset > height * (1 - DROP_EDGE) ? 'after' : 'into';
}

/**
 * Whether `dragged` may be dropped on `target` at `position`: never on itself; a note on any row;
 * a notebook only on a notebook outside its own subtree, and not into the parent it is already in.
 */
export function canDrop(dragged: TreeItem, target: TreeItem, position: DropPosition): boolean {
  if (dragged.kind === target.kind && dragged.path === target.path) {
    return false;
  }
  if (dragged.kind === 'note') {
    return true;
  }
  if (target.kind !== 'notebook' || target.path.startsWith(`${dragged.path}/`)) {
    return false;
  }
  return !(position === 'into' && target.path === dragged.parentPath);
}

/** The feedback a row shows: note rows have no middle, a drop there lands after the note. */
export function feedbackPosition(target: TreeItem, position: DropPosition): DropPosition {
  return target.kind === 'note' && position === 'into' ? 'after' : position;
}

/**
 * The store move for a drop, or null when the drop is not allowed. A note on a notebook goes to its
 * end; on a note, before it or after it in that note's notebook. A notebook into a notebook becomes
 * its last child; before or after one, it joins that notebook's parent next to it. "After" means
 * before the next sibling other than the dragged item itself (or last).
 */
export function resolveDrop(
  dragged: TreeItem,
  target: TreeItem,
  position: DropPosition,
  tree: readonly LibraryNotebook[],
): DropMove | null {
  if (!canDrop(dragged, target, position)) {
    return null;
  }
  if (dragged.kind === 'note') {
    if (target.kind === 'notebook') {
      return { kind: 'note', path: dragged.path, notebookPath: target.path, beforePath: null };
    }
    const notes = findNotebook(tree, target.notebookPath)?.notes.map((note) => note.id) ?? [];
    const beforePath = position === 'before' ? target.path : nextPathAfter(notes, target.path, dragged.path);
    return { kind: 'note', path: dragged.path, notebookPath: target.notebookPath, beforePath };
  }
  if (target.kind !== 'notebook') {
    return null;
  }
  if (position === 'into') {
    return { kind: 'notebook', path: dragged.path, parentPath: target.path, beforePath: null };
  }
  const siblings = siblingNotebooks(tree, target.parentPath).map((notebook) => notebook.id);
  const beforePath = position === 'before' ? target.path : nextPathAfter(siblings, target.path, dragged.path);
  return { kind: 'notebook', path: dragged.path, parentPath: target.parentPath, beforePath };
}
