// Finding notebooks and their siblings in the library tree by path.
import type { LibraryNotebook } from '../shell/commands';

/** The notebook at `path`, or undefined. Walks only the branch the path names. */
export function findNotebook(tree: readonly LibraryNotebook[], path: string): LibraryNotebook | undefined {
  let level = tree;
  let found: LibraryNotebook | undefined;
  let prefix = '';
  for (const segment of path.split('/')) {
    prefix = prefix === '' ? segment : `${prefix}/${segment}`;
    found = level.find((notebook) => notebook.id === prefix);
    if (!found) {
      return undefined;
    }
    level = found.children;
  }
  return found;
}

/** The notebooks sharing the parent `parentPath` (null: the top level), in display order. */
export function siblingNotebooks(tree: readonly LibraryNotebook[], parentPath: string | null): readonly LibraryNotebook[] {
  if (parentPath === null) {
    return tree;
  }
  return findNotebook(tree, parentPath)?.children ?? [];
}

/** The path following `path` in `paths`, skipping `skip`; null when `path` is last or absent. */
export function nextPathAfter(paths: readonly string[], path: string, skip: string): string | null {
  const index = paths.indexOf(path);
  if (index < 0) {
    return null;
  }
  return paths.slice(index + 1).find((candidate) => candidate !== skip) ?? null;
}

/**
 * The names of `siblings` after the one at `path` swaps places with its neighbour `delta` (−1 up,
 * +1 down); null when there is no such neighbour.
 */
export function swappedSiblingNames(siblings: readonly LibraryNotebook[], path: string, delta: -1 | 1): string[] | null {
  const names = siblings.map((notebook) => notebook.name);
  const index = siblings.findIndex((notebook) => notebook.id === path);
  const other = index + delta;
  if (index < 0 || other < 0 || other >= names.length) {
    return null;
  }
  [names[index], names[other]] = [names[other] as string, names[index] as string];
  return names;
}
