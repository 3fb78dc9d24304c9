// Opening a search result: the note is selected and scrolled to the hit's line.
import { appStore } from '../shell/app-store';
import type { SearchHit } from '../shell/commands';
import { pageKey } from '../shell/page';

/**
 * Leaves the hit for the note page, selects the note and, once it is selected, clears the search
 * and leaves the hit once more for the page that now shows it.
 */
export async function openSearchHit(hit: SearchHit): Promise<void> {
  // The note page's code is needed to show the note anyway; it is not loaded before.
  const { REVEAL_SEARCH_EVENT, setPendingReveal } = await import('../note');
  const reveal = () => {
    setPendingReveal({ path: hit.path, line: hit.line });
    window.dispatchEvent(new Event(REVEAL_SEARCH_EVENT));
  };
  reveal();
  const page = { note: hit.path };
  await appStore.getState().select(page);
  if (pageKey(appStore.getState().selected) === pageKey(page)) {
    appStore.getState().setSearchText('');
    reveal();
  }
}
