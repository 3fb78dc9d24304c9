import { useNoteBinding } from '../drafts';
import { MarkdownEditor } from '../editor';
import { t, translateError } from '../i18n';
import { lastSegment } from '../shell/page';
import { clockTime } from './clock';
import { NoteStatusBar } from './NoteStatusBar';
import { useNoteText } from './use-note-text';

/**
 * The note page: the note's text bound to its draft, and the status bar. Without `detachedPath`
 * it shows the unsplit body's note (the store's `notePath`); with it, it is a detached page of a
 * split pane that loads and keeps its own copy of that note.
 */
export function NotePage({ detachedPath }: { detachedPath?: string }) {
  const { path, text, setText, loadError } = useNoteText(detachedPath);
  const name = path === null ? '' : lastSegment(path);
  const binding = useNoteBinding({
    path,
    name,
    text,
    detached: detachedPath !== undefined,
    ...(setText ? { setText } : {}),
  });
  return (
    <div className="tw-note-shell">
      <div className="tw-note-shell__row">
        <section className="tw-note">
          <div className="tw-note__body">
            <div className="tw-note__content">
              {loadError !== null && (
                <p className="tw-error" role="alert">
                  {translateError(loadError)}
                </p>
              )}
              {path !== null && text !== null && (
                <MarkdownEditor
                  value={text}
                  onChange={binding.onEdit}
                  notePath={path}
                  titleMeta={{ timeLabel: t('最近修改 {0}', clockTime(binding.lastSaved, document.documentElement.lang || 'zh-CN')) }}
                />
              )}
            </div>
          </div>
        </section>
      </div>
      {path !== null && <NoteStatusBar path={path} status={binding.status} lastSaved={binding.lastSaved} />}
    </div>
  );
}
