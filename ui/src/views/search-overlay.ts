// Search results as the user sees them: the core searched the files, but a note with unsaved
// edits is judged by its draft, which the core has not seen.
import type { SearchHit } from '../shell/commands';
import { lastSegment } from '../shell/page';

/** The most results a search shows; exactly this many is shown as "500+". */
export const SEARCH_LIMIT = 500;

const EXCERPT_CHARS = 150;

/** The unsaved text of one open note. */
export interface DraftText {
  path: string;
  text: string;
}

function excerpt(line: string): string {
  return Array.from(line).slice(0, EXCERPT_CHARS).join('');
}

/**
 * The hit a draft gives for the query (trimmed and lower-cased in `locale`): its first line that
 * contains the query, or line 1 when only the note's path does; null when neither does.
 */
export function draftHit(draft: DraftText, query: string, locale: string): SearchHit | null {
  const needle = query.trim().toLocaleLowerCase(locale);
  const lines = draft.text.split(/\r?\n/);
  const index = lines.findIndex((line) => line.toLocaleLowerCase(locale).includes(needle));
  if (index < 0 && !draft.path.toLocaleLowerCase(locale).includes(needle)) {
    return null;
  }
  const line = Math.max(index, 0);
  return { path: draft.path, title: lastSegment(draft.path), line: line + 1, excerpt: excerpt(lines[line] ?? '') };
}

/**
 * The core's hits with every drafted note's hit replaced by its draft's: core hits first in their
 * order (drafted notes left out), then the drafts' hits, at most `SEARCH_LIMIT` in all.
 */
export function overlayDrafts(hits: readonly SearchHit[], drafts: readonly DraftText[], query: string, locale: string): SearchHit[] {
  const drafted = new Set(drafts.map((draft) => draft.path));
  const fromDrafts = drafts.map((draft) => draftHit(draft, query, locale)).filter((hit) => hit !== null);
  return [...hits.filter((hit) => !drafted.has(hit.path)), ...fromDrafts].slice(0, SEARCH_LIMIT);
}
