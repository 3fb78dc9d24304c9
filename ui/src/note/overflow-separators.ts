// Separators of the "more" pop-up: one between groups, never at either end.

/** The items without leading, trailing and doubled separators. */
export function cleanSeparators<T extends { kind: string }>(items: readonly T[]): T[] {
  const kept: T[] = [];
  for (const item of items) {
    const isSeparator = item.kind === 'sep';
    if (isSeparator && (kept.length === 0 || kept[kept.length - 1]!.kind === 'sep')) {
      continue;
    }
    kept.push(item);
  }
  if (kept.length > 0 && kept[kept.length - 1]!.kind === 'sep') {
    kept.pop();
  }
  return kept;
}
