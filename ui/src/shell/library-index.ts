// Look-ups over the library tree, computed once per tree object.
import type { LibraryNotebook } from './commands';

const iconsByTree = new WeakMap<LibraryNotebook[], Map<string, string>>();

/** Icon values of every note and notebook, by path. */
export function iconIndex(tree: LibraryNotebook[]): ReadonlyMap<string, string> {
  let index = iconsByTree.get(tree);
  if (!index) {
    const built = new Map<string, string>();
    const visit = (notebooks: LibraryNotebook[]) => {
      for (const notebook of notebooks) {
        built.set(notebook.id, notebook.icon);
        for (const note of notebook.notes) {
          built.set(note.id, note.icon);
        }
        visit(notebook.children);
      }
    };
    visit(tree);
    iconsByTree.set(tree, built);
    index = built;
  }
  return index;
}
