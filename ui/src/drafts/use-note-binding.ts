// The note page's hook around its binding to the draft (see note-binding.ts for the rules).
import type { Text } from '@codemirror/state';
import { useCallback, useEffect, useState, useSyncExternalStore } from 'react';
import { appStore, useApp } from '../shell/app-store';
import { platform } from '../shell/bridge';
import type { StagedEdit } from './drafts-store';
import { NoteBinding, type NoteBindingView, type NotePageProps } from './note-binding';
import { drafts } from './window-drafts';

export interface NoteBindingResult extends NoteBindingView {
  /** Give every text the editor reports here (with its changes); the heading is restored and the text staged. */
  onEdit(text: Text | string, edit?: StagedEdit): void;
}

/** The page's binding, made once per page; the page reads its text through `isEcho` (see `useNoteText`). */
export function useNoteBindingObject(): NoteBinding {
  const [binding] = useState(() => new NoteBinding({ drafts, app: appStore, windowsRules: platform() === 'windows' }));
  return binding;
}

/**
 * Binds a note page to its draft. Pass the page's binding, the note's path and name, the page's
 * text (the store's `noteDraft` for the unsplit body; a detached page's own text, null while it
 * loads, with its `setText`). Returns the save status, the last-saved time and the edit handler.
 * The binding saves 600 ms after a change and renames the note 900 ms after its heading names a
 * new title.
 */
export function useNoteBinding(binding: NoteBinding, props: NotePageProps): NoteBindingResult {
  // The unsplit body counts as loaded only once the store shows its note.
  const notePath = useApp((state) => state.notePath);
  const { path, name, text, detached, setText } = props;

  useEffect(() => binding.start(), [binding]);
  useEffect(() => {
    binding.update({ path, name, text, detached, ...(setText ? { setText } : {}) });
  }, [binding, path, name, text, detached, setText, notePath]);

  const view = useSyncExternalStore(binding.subscribe, binding.getView);
  const onEdit = useCallback((edited: Text | string, edit?: StagedEdit) => binding.edit(edited, edit), [binding]);
  return { ...view, onEdit };
}
