// A generated library of 10,000 notes in 500 notebooks: 50 top-level notebooks of 9 children,
// 20 notes in each notebook.
import type { LibraryNote, LibraryNotebook } from '../src/shell/commands';

function notes(notebookPath: string): LibraryNote[] {
  return Array.from({ length: 20 }, (_, index) => ({
    id: `${notebookPath}/笔记 ${index + 1}`,
    title: `笔记 ${index + 1}`,
    notebookPath,
    icon: 'document',
    colorHex: null,
    createdAt: '2026-01-01T00:00:00+00:00',
    modifiedAt: '2026-01-02T00:00:00+00:00',
  }));
}

export function generatedLibrary(): LibraryNotebook[] {
  return Array.from({ length: 50 }, (_, top) => {
    const id = `项目 ${top + 1}`;
    return {
      id,
      name: id,
      parentPath: null,
      icon: 'folder.fill',
      colorHex: null,
      notes: notes(id),
      children: Array.from({ length: 9 }, (_, child) => {
        const childId = `${id}/分组 ${child + 1}`;
        return { id: childId, name: `分组 ${child + 1}`, parentPath: id, icon: 'folder.fill', colorHex: null, notes: notes(childId), children: [] };
      }),
    };
  });
}

/** Every notebook path of a tree. */
export function allNotebookPaths(tree: LibraryNotebook[]): string[] {
  return tree.flatMap((notebook) => [notebook.id, ...allNotebookPaths(notebook.children)]);
}

/** The row names a plain list would show: each notebook, then its notes, then its children. */
export function rowNames(tree: LibraryNotebook[]): string[] {
  return tree.flatMap((notebook) => [notebook.name, ...notebook.notes.map((note) => note.title), ...rowNames(notebook.children)]);
}
