// The web view's local storage, or null where the page may not use it (reading it can throw).

/** This window's local storage, or null when there is none or it is refused. */
export function localStorageOrNull(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}
