// Filling the placeholders {0}, {1} … of a text.

const PLACEHOLDER = /\{(\d+)\}/g;

/** Replaces every {n} by the string form of argument n, or by nothing when it is missing or null. */
export function fill(text: string, args: readonly unknown[]): string {
  return text.replace(PLACEHOLDER, (_whole, index: string) => {
    const value = args[Number(index)];
    return value === undefined || value === null ? '' : String(value);
  });
}

/** The placeholder numbers of a text, in order of appearance. */
export function placeholdersOf(text: string): number[] {
  return [...text.matchAll(PLACEHOLDER)].map((match) => Number(match[1]));
}
