import { useNoteBinding } from '../drafts';
import { useApp } from '../shell/app-store';
import { lastSegment } from '../shell/page';
import { NoteStatusBar } from './NoteStatusBar';

/** The note page of the unsplit body: the note's text, bound to its draft, and the status bar. */
export function NotePage() {
  const notePath = useApp((state) => state.notePath);
  const noteDraft = useApp((state) => state.noteDraft);
  const loading = useApp((state) => state.loading);
  const name = notePath === null ? '' : lastSegment(notePath);
  const binding = useNoteBinding({ path: notePath, name, text: notePath === null ? null : noteDraft, detached: false });
  return (
    <div className="tw-note-shell">
      <div className="tw-note-shell__row">
        <section className="tw-note">
          <div className="tw-note__body">
            <div className="tw-note__content">
              {notePath !== null && (
                <textarea
                  className="tw-note__plain-editor"
                  value={noteDraft}
                  spellCheck={false}
                  aria-busy={loading}
                  onChange={(event) => binding.onEdit(event.target.value)}
                />
              )}
            </div>
          </div>
        </section>
      </div>
      {notePath !== null && <NoteStatusBar path={notePath} status={binding.status} lastSaved={binding.lastSaved} />}
    </div>
  );
}
