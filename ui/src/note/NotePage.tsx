import { type MouseEvent, useCallback, useDeferredValue, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useNoteBinding, useNoteBindingObject } from '../drafts';
import { MarkdownEditor, type MarkdownEditorHandle } from '../editor';
import type { InsertKind } from '../format';
import { language, t, translateError } from '../i18n';
import { InsertImageDialog } from '../image';
import { useEditorPrefs } from '../settings';
import { useApp } from '../shell/app-store';
import { ContextMenu, type MenuItem } from '../shell/ContextMenu';
import { Icon } from '../shell/Icon';
import { localStorageOrNull } from '../shell/local-storage';
import { lastSegment } from '../shell/page';
import { useLibraryRoot } from '../shell/use-library-root';
import { exportMenuItem, NoteTransferLine, useTransferRunner, VersionHistoryPanel } from '../views';
import { clockTime } from './clock';
import { FormatToolbar } from './FormatToolbar';
import { editorMenuItems, outlineMenuItems, pageMenuItems } from './note-menus';
import { readOutlineWidth, readToolbarOpen, writeOutlineWidth, writeToolbarOpen } from './note-layout-prefs';
import { NoteOutline } from './NoteOutline';
import { NoteStatusBar } from './NoteStatusBar';
import { outlineEntries } from './outline-entries';
import { TitleToggles } from './TitleToggles';
import { toolbarItems } from './toolbar-items';
import { useFormatMarks } from './use-format-marks';
import { useNoteText } from './use-note-text';
import { useSearchReveal } from './use-search-reveal';
import { toggledMode, type ViewMode } from './view-mode';

/** What the page resets when its note changes. */
interface NoteView {
  path: string | null;
  mode: ViewMode;
  historyOpen: boolean;
  collapsed: ReadonlySet<string>;
  imageDialog: boolean;
  menu: { kind: 'page' | 'outline' | 'editor'; x: number; y: number; selectedText: string } | null;
}

const freshView = (path: string | null): NoteView => ({ path, mode: 'live', historyOpen: false, collapsed: new Set(), imageDialog: false, menu: null });

const noSubscription = () => () => {};
const noText = () => null;

/** Presses on the bar's buttons leave the focus in the editor. */
function keepFocus(event: MouseEvent): void {
  event.preventDefault();
}

/**
 * The note page: toolbar bar, outline, editor and status bar, bound to the note's draft. Without
 * `detachedPath` it shows the unsplit body's note (the store's `notePath`); with it, it is a
 * detached page of a split pane that loads and keeps its own copy of that note.
 */
export function NotePage({ detachedPath }: { detachedPath?: string }) {
  const noteBinding = useNoteBindingObject();
  const { path, text, setText, loadError } = useNoteText(detachedPath, noteBinding.isEcho);
  const detached = detachedPath !== undefined;
  const notePath = useApp((state) => state.notePath);
  const name = path === null ? '' : lastSegment(path);
  const binding = useNoteBinding(noteBinding, { path, name, text, detached, ...(setText ? { setText } : {}) });
  const prefs = useEditorPrefs();
  const editor = useRef<MarkdownEditorHandle>(null);
  const storage = localStorageOrNull();

  const [view, setView] = useState(() => freshView(path));
  const current = view.path === path ? view : freshView(path);
  if (view.path !== path) {
    setView(current);
  }
  const update = useCallback((change: (view: NoteView) => Partial<NoteView>) => setView((previous) => ({ ...previous, ...change(previous) })), []);
  const [toolbarOpen, setToolbarOpen] = useState(() => readToolbarOpen(storage));
  const [outlineOpen, setOutlineOpen] = useState(false);
  const [outlineWidth, setOutlineWidth] = useState(() => readOutlineWidth(storage));
  const libraryRoot = useLibraryRoot();

  const loaded = path !== null && text !== null;
  const active = loaded && (detached || notePath === path);
  useSearchReveal(editor, path, noteBinding.getText, active);

  const transfer = useTransferRunner();
  const { mode, historyOpen } = current;
  const reading = mode === 'reading';
  const toolbarShown = toolbarOpen && !reading;
  const marks = useFormatMarks(editor, toolbarShown && loaded);

  // A chosen mode goes on with the editor focused, also when it is a new editor.
  const shownMode = useRef(mode);
  useEffect(() => {
    if (shownMode.current !== mode) {
      shownMode.current = mode;
      editor.current?.focus();
    }
  }, [mode]);

  const closeMenu = useCallback(() => update(() => ({ menu: null })), [update]);
  const toggleOutline = useCallback(() => setOutlineOpen((open) => !open), []);
  const toggleHistory = useCallback(() => update((previous) => ({ historyOpen: !previous.historyOpen })), [update]);
  const viewActions = {
    toggleOutline,
    toggleReading: () => update((previous) => ({ mode: toggledMode(previous.mode, 'reading') })),
    toggleSource: () => update((previous) => ({ mode: toggledMode(previous.mode, 'source') })),
    toggleHistory,
  };
  const openImageDialog = () => update(() => ({ imageDialog: true }));
  const insert = (kind: InsertKind) => {
    if (kind === 'image') {
      openImageDialog();
    } else if (kind === 'callout') {
      editor.current?.insertCallout();
    } else {
      editor.current?.applyFormat({ type: 'insert', kind });
    }
  };
  const showToolbar = (open: boolean) => {
    setToolbarOpen(open);
    writeToolbarOpen(storage, open);
    closeMenu();
  };

  // Only an open outline follows the typing.
  const liveText = useSyncExternalStore(outlineOpen ? noteBinding.subscribeText : noSubscription, outlineOpen ? noteBinding.getText : noText);
  const deferredText = useDeferredValue(liveText);
  const entries = useMemo(() => (outlineOpen && deferredText !== null ? outlineEntries(deferredText.toString()) : []), [outlineOpen, deferredText]);

  const menuState = { mode, outlineOpen, historyOpen };
  let menuItems: MenuItem[] = [];
  if (current.menu?.kind === 'page') {
    menuItems = [exportMenuItem(transfer, path), { id: 'sep-export', label: '', separator: true }, ...pageMenuItems(menuState, viewActions)];
  } else if (current.menu?.kind === 'editor') {
    menuItems = editorMenuItems(current.menu.selectedText, menuState, {
      ...viewActions,
      clipboard: (action) => void editor.current?.runClipboard(action),
      insert,
    });
  } else if (current.menu?.kind === 'outline') {
    menuItems = outlineMenuItems(() => setOutlineOpen(false));
  }
  const openMenu = (kind: 'page' | 'outline' | 'editor', x: number, y: number, selectedText = '') =>
    update(() => ({ menu: { kind, x, y, selectedText } }));

  const trailing = (
    <TitleToggles
      outlineOpen={outlineOpen}
      modeChanged={mode !== 'live'}
      onToggleOutline={toggleOutline}
      onOpenMenu={(x, y) => openMenu('page', x, y)}
    />
  );
  const locale = language.get();

  return (
    <div className="tw-note-shell">
      <div className="tw-note-shell__row">
        <section className="tw-note" style={prefs.background ? { background: prefs.background } : undefined}>
          {toolbarShown ? (
            <FormatToolbar
              key={path ?? ''}
              items={toolbarItems(
                marks,
                { run: (command) => editor.current?.applyFormat(command), insert },
                { historyOpen, toggleHistory, hide: () => showToolbar(false) },
              )}
              disabled={!loaded}
              trailing={trailing}
            />
          ) : (
            <div className="tw-md-tb tw-md-tb--reveal" onMouseDown={keepFocus}>
              {!reading && (
                <button type="button" className="tw-md-tb__btn has-text" title={t('显示工具栏')} aria-label={t('显示工具栏')} onClick={() => showToolbar(true)}>
                  <Icon name="bars-3" size={16} />
                  <span className="tw-md-tb__text">{t('工具栏')}</span>
                </button>
              )}
              <div className="tw-md-tb__trail">{trailing}</div>
            </div>
          )}
          <NoteTransferLine transfer={transfer} />
          <div className="tw-note__body">
            {outlineOpen && (
              <NoteOutline
                entries={entries}
                collapsed={current.collapsed}
                width={outlineWidth}
                onToggleCollapsed={(id) =>
                  update((previous) => {
                    const collapsed = new Set(previous.collapsed);
                    if (!collapsed.delete(id)) {
                      collapsed.add(id);
                    }
                    return { collapsed };
                  })
                }
                onGoto={(offset) => editor.current?.gotoOffset(offset)}
                onClose={() => setOutlineOpen(false)}
                onContextMenu={(x, y) => openMenu('outline', x, y)}
                onResize={(width, done) => {
                  setOutlineWidth(width);
                  if (done) {
                    writeOutlineWidth(storage, width);
                  }
                }}
              />
            )}
            <div className="tw-note__content">
              {loadError !== null && (
                <p className="tw-error" role="alert">
                  {translateError(loadError)}
                </p>
              )}
              {loaded && (
                <MarkdownEditor
                  key={reading ? 'reading' : 'editing'}
                  ref={editor}
                  value={text}
                  onChange={binding.onEdit}
                  notePath={path}
                  libraryRootPath={libraryRoot}
                  fontSize={Math.max(15, prefs.fontSize)}
                  sourceMode={mode === 'source'}
                  readOnly={reading}
                  titleMeta={{ timeLabel: t('最近修改 {0}', clockTime(binding.lastSaved, locale)) }}
                  onContextMenu={(x, y, selectedText) => openMenu('editor', x, y, selectedText)}
                  onSlashAction={() => setTimeout(openImageDialog, 0)}
                />
              )}
            </div>
            {historyOpen && path !== null && <VersionHistoryPanel notePath={path} onRestore={binding.onEdit} onClose={toggleHistory} />}
          </div>
        </section>
      </div>
      {path !== null && <NoteStatusBar path={path} status={binding.status} lastSaved={binding.lastSaved} />}
      {current.imageDialog && path !== null && (
        <InsertImageDialog
          onClose={() => update(() => ({ imageDialog: false }))}
          onInsert={(source, imageName) => editor.current?.insertImage(source, path, imageName) ?? Promise.resolve()}
        />
      )}
      {current.menu && <ContextMenu x={current.menu.x} y={current.menu.y} items={menuItems} onClose={closeMenu} />}
    </div>
  );
}
