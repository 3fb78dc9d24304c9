// Merging a freshly listed library tree into the one on screen: unchanged notebooks, notes and
// lists keep their previous objects, so views reading unchanged parts do not re-render.
import type { LibraryNote, LibraryNotebook } from './commands';

function sameNote(a: LibraryNote, b: LibraryNote): boolean {
  return (
    a.id === b.id &&
    a.title === b.title &&
    a.notebookPath === b.notebookPath &&
    a.icon === b.icon &&
    a.colorHex === b.colorHex &&
    a.createdAt === b.createdAt &&
    a.modifiedAt === b.modifiedAt
  );
}

function sameOwnFields(a: LibraryNotebook, b: LibraryNotebook): boolean {
  return a.id === b.id && a.name === b.name && a.parentPath === b.parentPath && a.icon === b.icon && a.colorHex === b.colorHex;
}

/** A list holding the merged members; the previous list itself when every member is unchanged. */
function mergeList<T extends { id: string }>(previous: T[], fresh: T[], merge: (old: T | undefined, next: T) => T): T[] {
  const byId = new Map(previous.map((item) => [item.id, item]));
  const merged = fresh.map((item) => merge(byId.get(item.id), item));
  const unchanged = merged.length === previous.length && merged.every((item, index) => item === previous[index]);
  return unchanged ? previous : merged;
}

function mergeNote(old: LibraryNote | undefined, next: LibraryNote): LibraryNote {
  return old !== undefined && sameNote(old, next) ? old : next;
}

function mergeNotebook(old: LibraryNotebook | undefined, next: LibraryNotebook): LibraryNotebook {
  if (old === undefined) {
    return next;
  }
  const notes = mergeList(old.notes, next.notes, mergeNote);
  const children = mergeList(old.children, next.children, mergeNotebook);
  if (sameOwnFields(old, next) && notes === old.notes && children === old.children) {
    return old;
  }
  return { ...next, notes, children };
}

/** The fresh tree with every unchanged part replaced by its previous object. */
export function mergeTree(previous: LibraryNotebook[], fresh: LibraryNotebook[]): LibraryNotebook[] {
  return mergeList(previous, fresh, mergeNotebook);
}
