// Marking the query in a result's excerpt.

/**
 * The excerpt split around the first occurrence of the query (trimmed, any case): before, match,
 * after; null when it does not occur or lower-casing changes the excerpt's length, where the
 * positions would not line up.
 */
export function excerptParts(excerpt: string, query: string, locale: string): [string, string, string] | null {
  const needle = query.trim().toLocaleLowerCase(locale);
  const lowered = excerpt.toLocaleLowerCase(locale);
  const at = needle === '' || lowered.length !== excerpt.length ? -1 : lowered.indexOf(needle);
  if (at < 0) {
    return null;
  }
  return [excerpt.slice(0, at), excerpt.slice(at, at + needle.length), excerpt.slice(at + needle.length)];
}
