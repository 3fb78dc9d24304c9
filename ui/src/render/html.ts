// HTML text built by hand: every text and attribute value passes through here, so nothing of a
// note's own markup reaches the page except what the renderer writes itself.

const TEXT_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text safe to place between tags or inside a quoted attribute value. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => TEXT_ESCAPES[char]!);
}

export type Attributes = Readonly<Record<string, string | number | boolean | null | undefined>>;

/**
 * An element's start tag, its inner HTML (already safe) and its end tag. Attributes that are
 * null, undefined or false are left out; true writes the bare name.
 */
export function element(tag: string, attributes: Attributes, inner = ''): string {
  return `${startTag(tag, attributes)}${inner}</${tag}>`;
}

/** A start tag alone, for void elements such as `img` and `hr`. */
export function startTag(tag: string, attributes: Attributes): string {
  let text = `<${tag}`;
  for (const [name, value] of Object.entries(attributes)) {
    if (value === null || value === undefined || value === false) {
      continue;
    }
    text += value === true ? ` ${name}` : ` ${name}="${escapeHtml(String(value))}"`;
  }
  return `${text}>`;
}

/** A `style` attribute value from declarations; empty or missing values are left out. */
export function styleText(declarations: Readonly<Record<string, string | null | undefined | false>>): string | null {
  const parts = Object.entries(declarations)
    .filter((entry): entry is [string, string] => typeof entry[1] === 'string' && entry[1] !== '')
    .map(([property, value]) => `${property}:${value}`);
  return parts.length > 0 ? parts.join(';') : null;
}
