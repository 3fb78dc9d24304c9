// The note page's view modes: live preview, reading (read-only) and plain source.

export type ViewMode = 'live' | 'reading' | 'source';

/** Choosing the mode the page is in goes back to live; choosing another switches to it. */
export function toggledMode(current: ViewMode, chosen: Exclude<ViewMode, 'live'>): ViewMode {
  return current === chosen ? 'live' : chosen;
}
