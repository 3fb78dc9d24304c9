// The search box's results: the core's hits with this window's unsaved drafts laid over them.
import { useEffect, useState } from 'react';
import { drafts } from '../drafts';
import { language, translateError } from '../i18n';
import { client } from '../shell/app-store';
import { createLiveSearch, type LiveSearch, type SearchView } from './live-search';
import { type DraftText, overlayDrafts } from './search-overlay';

function unsavedDrafts(): DraftText[] {
  return [...drafts.documents.values()].filter((document) => document.draft !== document.base).map((document) => ({ path: document.path, text: document.draft }));
}

async function search(query: string) {
  const hits = await client.searchNotes(query);
  // Read after the core answered, so that edits made meanwhile count.
  return overlayDrafts(hits, unsavedDrafts(), query, language.get());
}

/** What to show for the search text, following it as it changes. */
export function useLiveSearch(text: string): SearchView {
  const [view, setView] = useState<SearchView>({ status: 'idle' });
  const [live, setLive] = useState<LiveSearch | null>(null);

  useEffect(() => {
    const made = createLiveSearch({
      search,
      describe: translateError,
      onChange: setView,
      setTimer: (run, ms) => window.setTimeout(run, ms),
      clearTimer: (timer) => window.clearTimeout(timer as number),
    });
    setLive(made);
    return made.dispose;
  }, []);

  useEffect(() => {
    live?.setText(text);
  }, [live, text]);

  return view;
}
