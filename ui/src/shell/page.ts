// Pages a tab can show, and their keys: the one form used by tabs, favourites and the
// `bootstrap` parameter of detached windows.
import { t } from '../i18n';

export type FixedPage = 'workspaceHome' | 'trash' | 'settings';
export type Page = FixedPage | { note: string } | { notebook: string };

export const HOME: Page = 'workspaceHome';

export function isNotePage(page: Page): page is { note: string } {
  return typeof page === 'object' && 'note' in page;
}

export function isNotebookPage(page: Page): page is { notebook: string } {
  return typeof page === 'object' && 'notebook' in page;
}

/** `workspaceHome`, `trash`, `settings`, `note:` + path or `notebook:` + path. */
export function pageKey(page: Page): string {
  if (typeof page === 'string') {
    return page;
  }
  return isNotePage(page) ? 'note:' + page.note : 'notebook:' + page.notebook;
}

export function samePage(a: Page, b: Page): boolean {
  return pageKey(a) === pageKey(b);
}

/** The page of a valid key (a fixed page, or a note or notebook with a non-empty path), else null. */
export function pageFromKey(key: string): Page | null {
  if (key === 'workspaceHome' || key === 'trash' || key === 'settings') {
    return key;
  }
  if (key.startsWith('note:') && key.length > 'note:'.length) {
    return { note: key.slice('note:'.length) };
  }
  if (key.startsWith('notebook:') && key.length > 'notebook:'.length) {
    return { notebook: key.slice('notebook:'.length) };
  }
  return null;
}

export function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1);
}

/** The title a tab shows for a page. */
export function pageTitle(page: Page): string {
  switch (page) {
    case 'workspaceHome':
      return t('笔记');
    case 'trash':
      return t('回收站');
    case 'settings':
      return t('设置');
  }
  if (isNotePage(page)) {
    return lastSegment(page.note);
  }
  if (isNotebookPage(page)) {
    return lastSegment(page.notebook);
  }
  return 'TarnwickEditor';
}

/** The note path of a page, or null. */
export function notePathOf(page: Page): string | null {
  return isNotePage(page) ? page.note : null;
}

/** The page named by a window's `bootstrap` address parameter, or null when it names none. */
export function bootstrapPage(search: string): Page | null {
  const key = new URLSearchParams(search).get('bootstrap');
  return key === null ? null : pageFromKey(key);
}
