// The notebook tree of the sidebar. Only the rows in view are rendered: the shown tree is
// flattened into fixed-height rows and windowed against the sidebar's scroll area, so that a
// library of thousands of notes costs no more than a screenful.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { MouseEvent, RefObject } from 'react';
import { flushSync } from 'react-dom';
import { t } from '../i18n';
import { appStore, useApp } from '../shell/app-store';
import type { LibraryNote, LibraryNotebook } from '../shell/commands';
import { Icon } from '../shell/Icon';
import { pageKey } from '../shell/page';
import { NOTE_ICON_FALLBACK, NOTEBOOK_ICON_FALLBACK } from './icon-resolve';
import { LibraryIcon } from './LibraryIcon';
import { SidebarRow } from './SidebarRow';
import { treeTargetAttributes } from './tree-drag';
import type { DropMove } from './tree-drag';
import { countNotes, filterLibraryTree, normalizeSearch } from './tree-filter';
import { flattenTree, isExpandable, rowWindow, TREE_INDENT, TREE_ROW_HEIGHT } from './tree-rows';
import type { RowWindow, TreeRow } from './tree-rows';
import { useTreeDrag } from './use-tree-drag';
import type { TreeDropFeedback } from './use-tree-drag';

/** Rows rendered beyond each edge of the visible part, so that fast scrolling shows no gaps. */
const OVERSCAN = 10;

export interface RenameRequest {
  kind: 'note' | 'notebook';
  path: string;
  name: string;
}

export interface NotebookTreeProps {
  /** The scrolling element the tree sits in. */
  scrollRef: RefObject<HTMLElement | null>;
  onNotebookMenu: (notebook: LibraryNotebook, x: number, y: number) => void;
  onNoteMenu: (note: LibraryNote, x: number, y: number) => void;
  onRename: (request: RenameRequest) => void;
  onDrop: (move: DropMove) => void;
}

function rowPageKey(row: TreeRow): string {
  return row.kind === 'notebook' ? pageKey({ notebook: row.notebook.id }) : pageKey({ note: row.note.id });
}

function dropClass(feedback: TreeDropFeedback | null, kind: TreeRow['kind'], path: string): string | undefined {
  return feedback && feedback.kind === kind && feedback.path === path ? `is-drop-${feedback.position}` : undefined;
}

function menuPoint(event: MouseEvent, open: (x: number, y: number) => void) {
  event.preventDefault();
  open(event.clientX, event.clientY);
}

/** The rows of every shown notebook and note, windowed to the scroll area's visible part. */
export function NotebookTree({ scrollRef, onNotebookMenu, onNoteMenu, onRename, onDrop }: NotebookTreeProps) {
  const notebooks = useApp((state) => state.notebooks);
  const expanded = useApp((state) => state.expandedNotebooks);
  const searchText = useApp((state) => state.searchText);
  const selectedKey = useApp((state) => pageKey(state.selected));
  const filtering = normalizeSearch(searchText) !== '';

  const rows = useMemo(
    () => flattenTree(filterLibraryTree(notebooks, searchText), expanded, filtering),
    [notebooks, searchText, expanded, filtering],
  );

  const drag = useTreeDrag({ getTree: () => appStore.getState().notebooks, onDrop });
  const treeRef = useRef<HTMLDivElement>(null);
  const [range, setRange] = useState<RowWindow>(() => rowWindow(0, window.innerHeight, rows.length, OVERSCAN));

  // The tree's offset in the scroll area: one measurement per scroll or resize, none per row.
  const treeTop = useCallback(() => {
    const scroller = scrollRef.current;
    const tree = treeRef.current;
    return scroller && tree ? tree.getBoundingClientRect().top - scroller.getBoundingClientRect().top : null;
  }, [scrollRef]);

  const measure = useCallback(() => {
    const top = treeTop();
    const scroller = scrollRef.current;
    if (top === null || !scroller) {
      return;
    }
    const next = rowWindow(top, scroller.clientHeight, rows.length, OVERSCAN);
    setRange((previous) => (previous.start === next.start && previous.end === next.end ? previous : next));
  }, [rows.length, scrollRef, treeTop]);

  useLayoutEffect(measure);

  useEffect(() => {
    const scroller = scrollRef.current;
    if (!scroller) {
      return;
    }
    // Rendered before the frame is painted, so that a fast scroll never shows empty rows.
    const scrolled = () => flushSync(measure);
    scroller.addEventListener('scroll', scrolled, { passive: true });
    const resize = new ResizeObserver(measure);
    resize.observe(scroller);
    return () => {
      scroller.removeEventListener('scroll', scrolled);
      resize.disconnect();
    };
  }, [measure, scrollRef]);

  // A newly selected row is scrolled into view once, e.g. a note just created from a menu.
  const revealed = useRef(selectedKey);
  useEffect(() => {
    if (revealed.current === selectedKey) {
      return;
    }
    revealed.current = selectedKey;
    const index = rows.findIndex((row) => rowPageKey(row) === selectedKey);
    const top = treeTop();
    const scroller = scrollRef.current;
    if (index < 0 || top === null || !scroller) {
      return;
    }
    const rowTop = scroller.scrollTop + top + index * TREE_ROW_HEIGHT;
    if (rowTop < scroller.scrollTop) {
      scroller.scrollTop = rowTop;
    } else if (rowTop + TREE_ROW_HEIGHT > scroller.scrollTop + scroller.clientHeight) {
      scroller.scrollTop = rowTop + TREE_ROW_HEIGHT - scroller.clientHeight;
    }
  }, [rows, scrollRef, selectedKey, treeTop]);

  // Handlers read the latest props through a ref, so the rows can keep stable props and skip
  // re-rendering when only the window moves.
  const latest = useRef({ onNotebookMenu, onNoteMenu, onRename });
  latest.current = { onNotebookMenu, onNoteMenu, onRename };
  const actions = useMemo<RowActions>(
    () => ({
      noteMenu: (note, x, y) => latest.current.onNoteMenu(note, x, y),
      notebookMenu: (notebook, x, y) => latest.current.onNotebookMenu(notebook, x, y),
      rename: (request) => latest.current.onRename(request),
    }),
    [],
  );
  const start = Math.min(range.start, rows.length);
  const visible = rows.slice(start, Math.min(range.end, rows.length));

  return (
    <div
      ref={treeRef}
      className="tw-tree"
      style={{ height: rows.length * TREE_ROW_HEIGHT }}
      onPointerDown={drag.onPointerDown}
    >
      {/* Moved, not re-laid out, as the window slides: the tree's height never changes on scroll. */}
      <div className="tw-tree__window" style={{ transform: `translateY(${start * TREE_ROW_HEIGHT}px)` }}>
        {visible.map((row) => {
          const path = row.kind === 'note' ? row.note.id : row.notebook.id;
          return (
            <TreeRowView
              key={`${row.kind}:${path}`}
              row={row}
              selected={selectedKey === rowPageKey(row)}
              dropClass={dropClass(drag.feedback, row.kind, path)}
              actions={actions}
            />
          );
        })}
      </div>
    </div>
  );
}

interface RowActions {
  noteMenu: (note: LibraryNote, x: number, y: number) => void;
  notebookMenu: (notebook: LibraryNotebook, x: number, y: number) => void;
  rename: (request: RenameRequest) => void;
}

interface TreeRowViewProps {
  row: TreeRow;
  selected: boolean;
  dropClass: string | undefined;
  actions: RowActions;
}

/** One notebook or note row; re-rendered only when its own props change. */
const TreeRowView = memo(function TreeRowView({ row, selected, dropClass: feedback, actions }: TreeRowViewProps) {
  const app = appStore.getState;
  if (row.kind === 'note') {
    const { note } = row;
    return (
      <SidebarRow
        title={note.title}
        icon={<LibraryIcon value={note.icon} fallback={NOTE_ICON_FALLBACK} />}
        indent={row.depth * TREE_INDENT}
        compact
        selected={selected}
        className={feedback}
        dragTarget={treeTargetAttributes({
          kind: 'note',
          path: note.id,
          title: note.title,
          notebookPath: note.notebookPath,
        })}
        onClick={() => void app().select({ note: note.id })}
        onDoubleClick={() => {
          void app().select({ note: note.id });
          actions.rename({ kind: 'note', path: note.id, name: note.title });
        }}
        onContextMenu={(event) => menuPoint(event, (x, y) => actions.noteMenu(note, x, y))}
      />
    );
  }
  const { notebook, expanded: open } = row;
  const toggle = () => app().toggleNotebook(notebook.id);
  return (
    <SidebarRow
      title={notebook.name}
      icon={
        <span className="tw-tree-folder">
          {isExpandable(notebook) ? (
            <span
              className="tw-tree-chevron"
              role="button"
              aria-label={open ? t('收起') : t('展开')}
              title={open ? t('收起') : t('展开')}
              onClick={(event) => {
                event.stopPropagation();
                toggle();
              }}
              onDoubleClick={(event) => event.stopPropagation()}
            >
              <Icon name={open ? 'chevron-down' : 'chevron-right'} size={12} />
            </span>
          ) : (
            <span className="tw-tree-chevron-spacer" />
          )}
          <LibraryIcon value={notebook.icon} size={15} fallback={NOTEBOOK_ICON_FALLBACK} />
        </span>
      }
      indent={row.depth * TREE_INDENT}
      compact
      badge={countNotes(notebook)}
      expanded={isExpandable(notebook) ? open : undefined}
      selected={selected}
      className={feedback}
      dragTarget={treeTargetAttributes({
        kind: 'notebook',
        path: notebook.id,
        title: notebook.name,
        parentPath: notebook.parentPath,
      })}
      onClick={() => {
        toggle();
        void app().select({ notebook: notebook.id });
      }}
      onDoubleClick={() => {
        void app().select({ notebook: notebook.id });
        actions.rename({ kind: 'notebook', path: notebook.id, name: notebook.name });
      }}
      onContextMenu={(event) => menuPoint(event, (x, y) => actions.notebookMenu(notebook, x, y))}
    />
  );
});
