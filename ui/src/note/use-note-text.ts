// The text a note page shows: the store's note of the unsplit body, or, for a detached page in a
// split pane, its own copy loaded through the drafts store.
import type { Text } from '@codemirror/state';
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { drafts } from '../drafts';
import { appStore, useApp } from '../shell/app-store';
import { errorText } from '../shell/error-text';

export interface NoteText {
  path: string | null;
  /** Null while a detached page loads. */
  text: Text | null;
  /** Set only for a detached page: the binding changes its text through it. */
  setText?: (text: Text) => void;
  loadError: string | null;
}

/**
 * The unsplit body's note when `detachedPath` is undefined, else that note, loaded on its own.
 * Echoes of the page's own editor (`isEcho`) do not change the text given, so typing does not
 * render the page again: its editor shows them already.
 */
export function useNoteText(detachedPath: string | undefined, isEcho: (text: Text) => boolean): NoteText {
  const notePath = useApp((state) => state.notePath);
  const shown = useRef<Text | null>(null);
  const noteDraft = useSyncExternalStore(appStore.subscribe, () => {
    const draft = appStore.getState().noteDraft;
    if (draft !== shown.current && !isEcho(draft)) {
      shown.current = draft;
    }
    return shown.current ?? draft;
  });
  const [own, setOwn] = useState<{ path: string; text: Text } | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const setText = useCallback(
    (text: Text) => {
      if (detachedPath !== undefined) {
        setOwn({ path: detachedPath, text });
      }
    },
    [detachedPath],
  );

  useEffect(() => {
    if (detachedPath === undefined) {
      return;
    }
    let live = true;
    setOwn(null);
    setLoadError(null);
    drafts.openText(detachedPath).then(
      (text) => live && setOwn({ path: detachedPath, text }),
      (error: unknown) => live && setLoadError(errorText(error)),
    );
    return () => {
      live = false;
    };
  }, [detachedPath]);

  if (detachedPath === undefined) {
    return { path: notePath, text: notePath === null ? null : noteDraft, loadError: null };
  }
  const text = own?.path === detachedPath ? own.text : null;
  return { path: detachedPath, text, setText, loadError };
}
