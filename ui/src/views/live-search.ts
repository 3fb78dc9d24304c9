// Search as you type: the search runs a moment after the last change of the text, and only the
// newest text's answer is shown.
import type { SearchHit } from '../shell/commands';

/** Quiet time after the last change before the search runs. */
export const SEARCH_DELAY_MS = 220;

export type SearchView =
  | { status: 'idle' }
  | { status: 'searching'; query: string }
  | { status: 'done'; query: string; hits: SearchHit[] }
  | { status: 'error'; query: string; error: string };

export interface LiveSearchDeps {
  /** The results for a query; rejects with the failure. */
  search(query: string): Promise<SearchHit[]>;
  /** The failure as the user reads it. */
  describe(failure: unknown): string;
  onChange(view: SearchView): void;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export interface LiveSearch {
  /** Follows a new text of the search box; a blank text shows nothing. */
  setText(text: string): void;
  /** Drops the pending search and any answer still to come. */
  dispose(): void;
}

export function createLiveSearch(deps: LiveSearchDeps): LiveSearch {
  let timer: unknown = null;
  // Each text gets a new generation; an answer for an older one is not shown.
  let generation = 0;

  function cancel(): void {
    generation += 1;
    if (timer !== null) {
      deps.clearTimer(timer);
      timer = null;
    }
  }

  async function run(query: string, own: number): Promise<void> {
    let view: SearchView;
    try {
      view = { status: 'done', query, hits: await deps.search(query) };
    } catch (failure) {
      view = { status: 'error', query, error: deps.describe(failure) };
    }
    if (own === generation) {
      deps.onChange(view);
    }
  }

  return {
    setText(text) {
      cancel();
      if (text.trim() === '') {
        deps.onChange({ status: 'idle' });
        return;
      }
      const own = generation;
      deps.onChange({ status: 'searching', query: text });
      timer = deps.setTimer(() => {
        timer = null;
        void run(text, own);
      }, SEARCH_DELAY_MS);
    },
    dispose: cancel,
  };
}
