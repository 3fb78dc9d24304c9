// The sort mode of the note lists, shared by every list of every window: a change here is
// stored and announced, and changes of other lists and windows are followed.
import { useCallback, useEffect, useState } from 'react';
import { localStorageOrNull } from '../shell/local-storage';
import { NOTE_SORT_EVENT, NOTE_SORT_KEY, type SortMode, readSortMode, toSortMode, writeSortMode } from './note-sort';

export function useNoteSort(): [SortMode, (mode: SortMode) => void] {
  const [mode, setMode] = useState(() => readSortMode(localStorageOrNull()));

  useEffect(() => {
    const fromList = (event: Event) => setMode(toSortMode((event as CustomEvent<unknown>).detail));
    const fromWindow = (event: StorageEvent) => {
      if (event.key === NOTE_SORT_KEY || event.key === null) {
        setMode(readSortMode(localStorageOrNull()));
      }
    };
    window.addEventListener(NOTE_SORT_EVENT, fromList);
    window.addEventListener('storage', fromWindow);
    return () => {
      window.removeEventListener(NOTE_SORT_EVENT, fromList);
      window.removeEventListener('storage', fromWindow);
    };
  }, []);

  const choose = useCallback((next: SortMode) => {
    writeSortMode(localStorageOrNull(), next);
    setMode(next);
    window.dispatchEvent(new CustomEvent(NOTE_SORT_EVENT, { detail: next }));
  }, []);

  return [mode, choose];
}
