// The translator: every text the user sees passes through `t`, every error through
// `translateError`. Until the language tables exist both give the Chinese source back,
// with the placeholders {0}, {1} … filled.

/** Replaces {0}, {1} … in `text` with the matching argument; unknown placeholders stay. */
export function fill(text: string, args: readonly unknown[]): string {
  return text.replace(/\{(\d+)\}/g, (whole, index: string) => {
    const value = args[Number(index)];
    return value === undefined ? whole : String(value);
  });
}

/** Translates a source text of the interface and fills its placeholders. */
export function t(text: string, ...args: unknown[]): string {
  return fill(text, args);
}

/** Translates a message of the core (or of the page) for display. */
export function translateError(message: string): string {
  return message;
}
