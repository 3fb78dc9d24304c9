// The drafts folder's one door: the window's drafts store, the note page's binding, the window
// watcher and the save-problems panel, and the title-heading functions.
export { createDraftsStore, type DraftDocument, type DraftsStore, type DraftTransport } from './drafts-store';
export type { NoteBinding, NoteBindingView, NotePageProps, SaveStatus } from './note-binding';
export { SaveProblems } from './SaveProblems';
export { ensureHeading, headingTitle, isValidTitle, retitle } from './title';
export { type NoteBindingResult, useNoteBinding, useNoteBindingObject } from './use-note-binding';
export { WindowWatcher } from './WindowWatcher';
export { drafts, recovery } from './window-drafts';
