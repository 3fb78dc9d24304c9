// Builds library trees for tests from a compact outline of names.
import type { LibraryNote, LibraryNotebook } from '../shell/commands';

export interface NotebookOutline {
  name: string;
  notes?: string[];
  children?: NotebookOutline[];
}

/** Notebooks with paths, parents and notes filled in as the core would list them. */
export function buildTree(outline: readonly NotebookOutline[], parentPath: string | null = null): LibraryNotebook[] {
  return outline.map(({ name, notes = [], children = [] }) => {
    const id = parentPath === null ? name : `${parentPath}/${name}`;
    return {
      id,
      name,
      parentPath,
      icon: 'folder',
      colorHex: null,
      notes: notes.map((title): LibraryNote => ({
        id: `${id}/${title}`,
        title,
        notebookPath: id,
        icon: 'document',
        colorHex: null,
        createdAt: null,
        modifiedAt: null,
      })),
      children: buildTree(children, id),
    };
  });
}
