// Keyboard moves in the notebook tree: which row takes the focus next, or what a key does to the
// focused row, from the shown rows alone (arrows, Home and End, Enter, F2, the menu keys).

/** What a row needs for the keys: its depth and, for a notebook, whether it can and does expand. */
export interface TreeKeyRow {
  depth: number;
  expandable: boolean;
  expanded: boolean;
}

export interface TreeKey {
  key: string;
  shiftKey?: boolean;
  ctrlKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

export type TreeKeyAction =
  | { kind: 'focus'; index: number }
  | { kind: 'expand' | 'collapse' | 'open' | 'rename' | 'menu'; index: number };

/** The parent of row `index`: the nearest row above it that is one level up, or -1. */
function parentIndex(rows: readonly TreeKeyRow[], index: number): number {
  const depth = rows[index]!.depth;
  for (let i = index - 1; i >= 0; i--) {
    if (rows[i]!.depth < depth) {
      return i;
    }
  }
  return -1;
}

/** The action of `key` on the focused row `index` of `rows`, or null when the key is not the tree's. */
export function treeKeyAction(rows: readonly TreeKeyRow[], index: number, key: TreeKey): TreeKeyAction | null {
  const row = rows[index];
  if (!row || key.altKey || key.metaKey || (key.ctrlKey && key.key !== 'ContextMenu')) {
    return null;
  }
  const focus = (target: number): TreeKeyAction | null => (target >= 0 && target < rows.length && target !== index ? { kind: 'focus', index: target } : null);
  switch (key.key) {
    case 'ArrowDown':
      return focus(index + 1);
    case 'ArrowUp':
      return focus(index - 1);
    case 'Home':
      return focus(0);
    case 'End':
      return focus(rows.length - 1);
    case 'ArrowRight':
      if (row.expandable && !row.expanded) {
        return { kind: 'expand', index };
      }
      return row.expandable && rows[index + 1] && rows[index + 1]!.depth > row.depth ? focus(index + 1) : null;
    case 'ArrowLeft':
      return row.expandable && row.expanded ? { kind: 'collapse', index } : focus(parentIndex(rows, index));
    case 'Enter':
      return { kind: 'open', index };
    case 'F2':
      return { kind: 'rename', index };
    case 'ContextMenu':
      return { kind: 'menu', index };
    case 'F10':
      return key.shiftKey ? { kind: 'menu', index } : null;
    default:
      return null;
  }
}
