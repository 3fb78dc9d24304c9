// The attributes that make a sidebar row an item of the notebook tree.

export interface TreeItemAttributes {
  role: 'treeitem';
  'aria-level': number;
  /** 0 on the tree's one tab stop, -1 on every other row. */
  tabIndex: 0 | -1;
}

/** The attributes of a row at `depth` (0 for top-level notebooks). */
export function treeItemAttributes(depth: number, tabStop: boolean): TreeItemAttributes {
  return { role: 'treeitem', 'aria-level': depth + 1, tabIndex: tabStop ? 0 : -1 };
}
