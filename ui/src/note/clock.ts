// Two-digit 24-hour clock times in the interface language's locale.

// Building a formatter costs far more than using one, and the note page asks on every render.
const formatters = new Map<string, Intl.DateTimeFormat>();

/** `HH:MM:SS` for a time in epoch milliseconds. */
export function clockTime(epochMs: number, locale: string): string {
  let formatter = formatters.get(locale);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat(locale, { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });
    formatters.set(locale, formatter);
  }
  return formatter.format(epochMs);
}
