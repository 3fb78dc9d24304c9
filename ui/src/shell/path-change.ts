// Following a rename or move in the navigation state: pages, tabs, expanded rows, favourites.
import type { AppFields, Tab } from './app-state';
import type { PathChange } from './commands';
import { type Page, isNotebookPage, isNotePage, pageTitle } from './page';

type Change = Pick<PathChange, 'from' | 'to' | 'kind'>;

/** `path` with the notebook prefix `from` + "/" replaced by `to`; unchanged when it lies elsewhere. */
function underNotebook(path: string, change: Change): string {
  return path.startsWith(change.from + '/') ? change.to + path.slice(change.from.length) : path;
}

/** A note path after the change: the note itself, or for a notebook every note beneath it. */
function moveNotePath(path: string, change: Change): string {
  if (change.kind === 'note') {
    return path === change.from ? change.to : path;
  }
  return underNotebook(path, change);
}

/** A notebook path after a notebook change: the notebook itself and everything beneath it. */
function moveNotebookPath(path: string, change: Change): string {
  if (change.kind === 'note') {
    return path;
  }
  return path === change.from ? change.to : underNotebook(path, change);
}

/** The page after the change; the same object when it is not affected. */
export function movePage(page: Page, change: Change): Page {
  if (isNotePage(page)) {
    const note = moveNotePath(page.note, change);
    return note === page.note ? page : { note };
  }
  if (isNotebookPage(page)) {
    const notebook = moveNotebookPath(page.notebook, change);
    return notebook === page.notebook ? page : { notebook };
  }
  return page;
}

function moveKey(key: string, change: Change): string {
  if (key.startsWith('note:')) {
    return 'note:' + moveNotePath(key.slice('note:'.length), change);
  }
  if (key.startsWith('notebook:')) {
    return 'notebook:' + moveNotebookPath(key.slice('notebook:'.length), change);
  }
  return key;
}

type Affected = Pick<AppFields, 'tabs' | 'selected' | 'notePath' | 'expandedNotebooks' | 'favoriteKeys'>;

/** The fields rewritten by a path change; an empty object when `from` equals `to`. */
export function applyPathChangeToFields(fields: Affected, change: Change): Partial<Affected> {
  if (change.from === change.to) {
    return {};
  }
  const tabs = fields.tabs.map((tab): Tab => {
    const page = movePage(tab.page, change);
    return page === tab.page ? tab : { ...tab, page, title: pageTitle(page) };
  });
  const notePath = fields.notePath === null ? null : moveNotePath(fields.notePath, change);
  const expandedNotebooks =
    change.kind === 'notebook'
      ? new Set([...fields.expandedNotebooks].map((path) => moveNotebookPath(path, change)))
      : fields.expandedNotebooks;
  return {
    tabs,
    selected: movePage(fields.selected, change),
    notePath,
    expandedNotebooks,
    favoriteKeys: new Set([...fields.favoriteKeys].map((key) => moveKey(key, change))),
  };
}
