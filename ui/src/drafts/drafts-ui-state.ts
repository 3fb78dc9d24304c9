// The window-wide state the drafts show outside any note: the save-problems message line and
// whether the window is closing. The watcher writes it, the panel and the closing status read it.
import { createStore, type StoreApi } from 'zustand/vanilla';
import { translateError } from '../i18n';
import { errorText } from '../shell/error-text';

export interface DraftsUiState {
  /** The message line of the save-problems panel, display-ready; null when empty. */
  message: string | null;
  /** The window is saving before it closes; input is blocked meanwhile. */
  closing: boolean;
}

/** A fresh state, for tests and for the window's one instance below. */
export function createDraftsUiState(): StoreApi<DraftsUiState> {
  return createStore<DraftsUiState>()(() => ({ message: null, closing: false }));
}

/** Shows a failure, translated, in the message line. */
export function reportFailure(ui: StoreApi<DraftsUiState>, error: unknown): void {
  ui.setState({ message: translateError(errorText(error)) });
}

/** This window's drafts UI state. */
export const draftsUi = createDraftsUiState();
