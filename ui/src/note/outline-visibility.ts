// Which outline entries show while some are collapsed, and which can collapse at all.
import type { OutlineEntry } from './outline-entries';

/**
 * The entries not hidden by a collapsed ancestor: after a collapsed entry, every deeper entry is
 * hidden until one of the collapsed entry's level or higher comes.
 */
export function visibleEntries(entries: readonly OutlineEntry[], collapsed: ReadonlySet<string>): OutlineEntry[] {
  const visible: OutlineEntry[] = [];
  let hidingBelow: number | null = null;
  for (const entry of entries) {
    if (hidingBelow !== null && entry.level > hidingBelow) {
      continue;
    }
    hidingBelow = collapsed.has(entry.id) ? entry.level : null;
    visible.push(entry);
  }
  return visible;
}

/** The ids of the entries that have children: the next entry is deeper. */
export function parentEntryIds(entries: readonly OutlineEntry[]): Set<string> {
  const parents = new Set<string>();
  entries.forEach((entry, index) => {
    const next = entries[index + 1];
    if (next && next.level > entry.level) {
      parents.add(entry.id);
    }
  });
  return parents;
}
