// Two-digit 24-hour clock times in the interface language's locale.

/** `HH:MM:SS` for a time in epoch milliseconds. */
export function clockTime(epochMs: number, locale: string): string {
  return new Date(epochMs).toLocaleTimeString(locale, { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });
}
