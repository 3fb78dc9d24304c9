// The outline's entries: the headings of a note, found with the editor's own Markdown grammar so
// that the outline never lists a line the editor does not show as a heading.
import { markdownSupport } from '../editor';

export interface OutlineEntry {
  /** `h-` + the heading's start offset. */
  id: string;
  level: number;
  text: string;
  offset: number;
}

const HEADING = /^(?:ATXHeading([1-6])|SetextHeading([12]))$/;

let parser: ReturnType<typeof markdownSupport>['language']['parser'] | null = null;

/** The text an entry shows for a heading's source. */
export function headingText(source: string, setext: boolean): string {
  let text = source.trim();
  if (setext) {
    text = text
      .split('\n')
      .slice(0, -1)
      .map((line) => line.trim())
      .join(' ');
  } else {
    text = text.replace(/^#{1,6}[ \t]*/, '').replace(/(?:^|[ \t]+)#+[ \t]*$/, '');
  }
  return text
    .replace(/\[\[([^\]]*)\]\]/g, '$1')
    .replace(/[*_`]/g, '')
    .trim();
}

/** Every heading of `text`, in order. */
export function outlineEntries(text: string): OutlineEntry[] {
  parser ??= markdownSupport().language.parser;
  const entries: OutlineEntry[] = [];
  parser.parse(text).iterate({
    enter(node) {
      const match = HEADING.exec(node.name);
      if (!match) {
        return true;
      }
      const setext = match[2] !== undefined;
      entries.push({
        id: 'h-' + node.from,
        level: Number(match[1] ?? match[2]),
        text: headingText(text.slice(node.from, node.to), setext),
        offset: node.from,
      });
      return false;
    },
  });
  return entries;
}
