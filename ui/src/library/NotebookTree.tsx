// The notebook tree of the sidebar. Only the rows in view are rendered: the shown tree is
// flattened into fixed-height rows and windowed against the sidebar's scroll area, so that a
// library of thousands of notes costs no more than a screenful.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { KeyboardEvent, MouseEvent, RefObject } from 'react';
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
import { treeItemAttributes } from './tree-item';
import { treeKeyAction } from './tree-keyboard';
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

function rowKey(row: TreeRow): string {
  return row.kind === 'note' ? `note:${row.note.id}` : `notebook:${row.notebook.id}`;
}

function rowSelector(row: TreeRow): string {
  const path = row.kind === 'note' ? row.note.id : row.notebook.id;
  return `[data-tree-kind="${row.kind}"][data-tree-path="${CSS.escape(path)}"]`;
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

  const reveal = useCallback(
    (index: number) => {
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
    },
    [scrollRef, treeTop],
  );

  // A newly selected row is scrolled into view once, e.g. a note just created from a menu.
  const revealed = useRef(selectedKey);
  useEffect(() => {
    if (revealed.current === selectedKey) {
      return;
    }
    revealed.current = selectedKey;
    reveal(rows.findIndex((row) => rowPageKey(row) === selectedKey));
  }, [reveal, rows, selectedKey]);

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
  const end = Math.min(range.end, rows.length);
  const visible = rows.slice(start, end);

  // The tree's one tab stop: the row last focused, else the selected row, else the first.
  const [focusKey, setFocusKey] = useState<string | null>(null);
  let stopIndex = focusKey === null ? -1 : rows.findIndex((row) => rowKey(row) === focusKey);
  if (stopIndex < 0) {
    stopIndex = Math.max(0, rows.findIndex((row) => rowPageKey(row) === selectedKey));
  }
  const stopShown = stopIndex >= start && stopIndex < end;
  // A row the keys moved to, focused once it is rendered (it may lie outside the window until then).
  const pendingFocus = useRef<TreeRow | null>(null);
  useEffect(() => {
    const row = pendingFocus.current;
    const element = row ? treeRef.current?.querySelector<HTMLElement>(rowSelector(row)) : null;
    if (element) {
      pendingFocus.current = null;
      element.focus({ preventScroll: true });
    }
  });

  const focusRow = (index: number) => {
    const row = rows[index];
    if (row) {
      setFocusKey(rowKey(row));
      pendingFocus.current = row;
      reveal(index);
      measure();
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const target = (event.target as Element).closest<HTMLElement>('[role="treeitem"]');
    const index = target ? rows.findIndex((row) => target.matches(rowSelector(row))) : -1;
    const action = treeKeyAction(
      rows.map((row) => ({
        depth: row.depth,
        expandable: row.kind === 'notebook' && isExpandable(row.notebook),
        expanded: row.kind === 'notebook' && row.expanded,
      })),
      index,
      event,
    );
    const row = action ? rows[action.index] : undefined;
    if (!action || !row) {
      return;
    }
    event.preventDefault();
    const app = appStore.getState();
    const box = target!.getBoundingClientRect();
    switch (action.kind) {
      case 'focus':
        focusRow(action.index);
        break;
      case 'expand':
      case 'collapse':
        if (row.kind === 'notebook') {
          app.toggleNotebook(row.notebook.id);
        }
        break;
      case 'open':
        void app.select(row.kind === 'note' ? { note: row.note.id } : { notebook: row.notebook.id });
        break;
      case 'rename':
        onRename(row.kind === 'note' ? { kind: 'note', path: row.note.id, name: row.note.title } : { kind: 'notebook', path: row.notebook.id, name: row.notebook.name });
        break;
      case 'menu':
        if (row.kind === 'note') {
          onNoteMenu(row.note, box.left + 24, box.bottom);
        } else {
          onNotebookMenu(row.notebook, box.left + 24, box.bottom);
        }
        break;
    }
  };

  return (
    <div
      ref={treeRef}
      className="tw-tree"
      role="tree"
      aria-label={t('文档结构')}
      // While the tab stop's row lies outside the rendered window, the tree itself takes the tab
      // and hands the focus on to that row.
      tabIndex={stopShown || rows.length === 0 ? -1 : 0}
      style={{ height: rows.length * TREE_ROW_HEIGHT }}
      onPointerDown={drag.onPointerDown}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        if (event.target === event.currentTarget) {
          focusRow(stopIndex);
        } else {
          const row = rows.find((candidate) => (event.target as Element).matches(rowSelector(candidate)));
          if (row) {
            setFocusKey(rowKey(row));
          }
        }
      }}
    >
      {/* Moved, not re-laid out, as the window slides: the tree's height never changes on scroll. */}
      <div className="tw-tree__window" role="presentation" style={{ transform: `translateY(${start * TREE_ROW_HEIGHT}px)` }}>
        {visible.map((row, offset) => {
          const path = row.kind === 'note' ? row.note.id : row.notebook.id;
          return (
            <TreeRowView
              key={`${row.kind}:${path}`}
              row={row}
              tabStop={start + offset === stopIndex}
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
  tabStop: boolean;
  selected: boolean;
  dropClass: string | undefined;
  actions: RowActions;
}

/** One notebook or note row; re-rendered only when its own props change. */
const TreeRowView = memo(function TreeRowView({ row, tabStop, selected, dropClass: feedback, actions }: TreeRowViewProps) {
  const treeItem = treeItemAttributes(row.depth, tabStop);
  const app = appStore.getState;
  if (row.kind === 'note') {
    const { note } = row;
    return (
      <SidebarRow
        title={note.title}
        icon={<LibraryIcon value={note.icon} fallback={NOTE_ICON_FALLBACK} />}
        indent={row.depth * TREE_INDENT}
        compact
        treeItem={treeItem}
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
      treeItem={treeItem}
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
