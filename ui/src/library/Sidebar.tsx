// The sidebar: window strip, brand and new-note button, the fixed entries, the notebook tree,
// the footer with trash and settings, and the resizer. It also hosts the tree's menus and dialogs.
import { useRef, useState } from 'react';
import type { KeyboardEvent, PointerEvent, ReactNode } from 'react';
import builtInLogo from '../../assets/logo.svg';
import { t } from '../i18n';
import { appStore, useApp } from '../shell/app-store';
import type { LibraryNote, LibraryNotebook } from '../shell/commands';
import { ContextMenu } from '../shell/ContextMenu';
import type { MenuItem } from '../shell/ContextMenu';
import { Icon } from '../shell/Icon';
import { lastSegment, pageKey } from '../shell/page';
import type { Page } from '../shell/page';
import { useTransferRunner } from '../views';
import { DeleteDialog } from './DeleteDialog';
import { IconPicker } from './IconPicker';
import { applyDrop, ignoreFailure, moveNotebookBy } from './library-actions';
import { noteMenuItems, notebookMenuItems } from './library-menus';
import { MoveDialog } from './MoveDialog';
import { NotebookTree } from './NotebookTree';
import type { RenameRequest } from './NotebookTree';
import { RenameDialog } from './RenameDialog';
import { SidebarRow } from './SidebarRow';
import { SyncLine } from './SyncLine';
import { siblingNotebooks } from './tree-lookup';

/** Limits of the sidebar's width in pixels; the store clamps to the same range. */
const MIN_WIDTH = 200;
const MAX_WIDTH = 360;
const KEY_RESIZE_STEP = 16;

/** State of the import runner, shown in the footer's status line. */
export interface SidebarTransferStatus {
  busy: boolean;
  /** The result message, already translated. */
  message: string | null;
  /** The failure, already translated. */
  error: string | null;
}

/** The workspace identity shown at the top. */
export interface SidebarBrand {
  name: string;
  /** Address of the logo picture. */
  logo: string;
}

export interface SidebarProps {
  brand?: SidebarBrand | undefined;
  /** The window's own buttons in the top strip; by default an empty placeholder, as system-decorated windows need. */
  windowControls?: ReactNode;
}

type SidebarDialog =
  | ({ type: 'rename' } & RenameRequest)
  | { type: 'delete'; kind: 'note' | 'notebook'; path: string; name: string }
  | { type: 'move'; path: string }
  | { type: 'icon'; kind: 'note' | 'notebook'; path: string; value: string | null };

interface OpenMenu {
  x: number;
  y: number;
  items: MenuItem[];
}

const DEFAULT_BRAND: SidebarBrand = { name: 'TarnwickEditor', logo: builtInLogo };

const app = appStore.getState;

function selectPage(page: Page): void {
  void app().select(page);
}

/** The whole sidebar, collapsed to a rail or expanded to the store's width. */
export function Sidebar({ brand = DEFAULT_BRAND, windowControls }: SidebarProps) {
  const collapsed = useApp((state) => state.sidebarCollapsed);
  const width = useApp((state) => state.sidebarWidth);
  const selectedKey = useApp((state) => pageKey(state.selected));
  const trashCount = useApp((state) => state.trashCount);
  const notebooks = useApp((state) => state.notebooks);
  // Imports from the notebook menus run here, and their status shows in the footer.
  const transfer = useTransferRunner();

  const scrollRef = useRef<HTMLDivElement>(null);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [dialog, setDialog] = useState<SidebarDialog | null>(null);
  const [resizing, setResizing] = useState<{ startX: number; startWidth: number } | null>(null);

  const rename = (request: RenameRequest) => setDialog({ type: 'rename', ...request });
  const renameCreated = (kind: 'note' | 'notebook') => (path: string) =>
    rename({ kind, path, name: lastSegment(path) });

  const newQuickNote = () => {
    app().createQuickNote().then(renameCreated('note'), ignoreFailure);
  };
  const newRootNotebook = () => {
    app().createRootNotebook().then(renameCreated('notebook'), ignoreFailure);
  };

  const openNotebookMenu = (notebook: LibraryNotebook, x: number, y: number) => {
    const siblings = siblingNotebooks(app().notebooks, notebook.parentPath);
    const index = siblings.findIndex((sibling) => sibling.id === notebook.id);
    const state = {
      isTopLevel: notebook.parentPath === null,
      isFirstSibling: index <= 0,
      isLastSibling: index < 0 || index === siblings.length - 1,
      transferBusy: transfer.busy,
    };
    const items = notebookMenuItems(state, {
      newNote: () => app().createNoteInNotebook(notebook.id).then(renameCreated('note'), ignoreFailure),
      importMarkdown: (kind) => transfer.run(kind, { notebookPath: notebook.id }),
      newFolder: () => app().createChildNotebook(notebook.id).then(renameCreated('notebook'), ignoreFailure),
      rename: () => rename({ kind: 'notebook', path: notebook.id, name: notebook.name }),
      moveUp: () => void moveNotebookBy(notebook, -1),
      moveDown: () => void moveNotebookBy(notebook, 1),
      changeIcon: () => setDialog({ type: 'icon', kind: 'notebook', path: notebook.id, value: notebook.icon }),
      reveal: () => void app().revealPath(notebook.id),
      remove: () => setDialog({ type: 'delete', kind: 'notebook', path: notebook.id, name: notebook.name }),
    });
    setMenu({ x, y, items });
  };

  const openNoteMenu = (note: LibraryNote, x: number, y: number) => {
    const page = { note: note.id };
    const items = noteMenuItems(
      { isFavorite: app().favoriteKeys.has(pageKey(page)) },
      {
        toggleFavorite: () => app().toggleFavorite(page),
        rename: () => rename({ kind: 'note', path: note.id, name: note.title }),
        changeIcon: () => setDialog({ type: 'icon', kind: 'note', path: note.id, value: note.icon }),
        move: () => setDialog({ type: 'move', path: note.id }),
        reveal: () => void app().revealPath(note.id),
        remove: () => setDialog({ type: 'delete', kind: 'note', path: note.id, name: note.title }),
      },
    );
    setMenu({ x, y, items });
  };

  const closeDialog = () => setDialog(null);

  const onResizeStart = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) {
      return;
    }
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    setResizing({ startX: event.clientX, startWidth: width });
  };
  const onResizeMove = (event: PointerEvent<HTMLDivElement>) => {
    if (resizing) {
      app().setSidebarWidth(resizing.startWidth + event.clientX - resizing.startX);
    }
  };
  const onResizeEnd = () => setResizing(null);
  const onResizeKey = (event: KeyboardEvent<HTMLDivElement>) => {
    const delta = event.key === 'ArrowRight' ? KEY_RESIZE_STEP : event.key === 'ArrowLeft' ? -KEY_RESIZE_STEP : 0;
    if (delta !== 0) {
      event.preventDefault();
      app().setSidebarWidth(width + delta);
    }
  };

  let className = 'tw-sidebar';
  if (collapsed) className += ' is-collapsed';
  if (resizing) className += ' is-resizing';
  const toggleLabel = collapsed ? t('展开侧边栏') : t('收起侧边栏');

  return (
    <aside className={className} style={collapsed ? undefined : { width }}>
      <div className="tw-sidebar__traffic">
        {windowControls ?? <div className="tw-window-traffic is-native" aria-hidden="true" />}
        <button
          type="button"
          className="tw-icon-btn tw-sidebar__traffic-btn"
          title={toggleLabel}
          aria-label={toggleLabel}
          aria-expanded={!collapsed}
          onClick={() => app().toggleSidebar()}
        >
          <Icon name={collapsed ? 'sidebar-right' : 'sidebar-left'} />
        </button>
      </div>
      <div className="tw-sidebar__traffic-rule" />

      <div className="tw-sidebar__titlebar">
        {collapsed ? (
          <button
            type="button"
            className="tw-icon-btn tw-sidebar__rail-btn"
            title={t('新建笔记')}
            aria-label={t('新建笔记')}
            onClick={newQuickNote}
          >
            <Icon name="pencil-square" />
          </button>
        ) : (
          <div className="tw-sidebar__brand-col">
            <button
              type="button"
              className="tw-sidebar__logo"
              title={t('回到工作台')}
              onClick={() => selectPage('workspaceHome')}
            >
              <img className="tw-sidebar__mark" src={brand.logo} alt="" width={22} height={22} draggable={false} />
              <span className="tw-sidebar__brand-name">{brand.name}</span>
            </button>
            <button type="button" className="tw-new-note" onClick={newQuickNote}>
              <Icon name="pencil-square" />
              <span>{t('新建笔记')}</span>
            </button>
          </div>
        )}
      </div>

      <div className="tw-sidebar__scroll" ref={scrollRef}>
        {collapsed ? (
          <div className="tw-sidebar__icon-stack">
            <SidebarRow
              label={t('笔记')}
              icon={<Icon name="home" />}
              selected={selectedKey === 'workspaceHome'}
              onClick={() => selectPage('workspaceHome')}
            />
          </div>
        ) : (
          <>
            <div className="tw-sidebar-section">{t('笔记')}</div>
            <SidebarRow
              title={t('笔记')}
              icon={<Icon name="home" />}
              selected={selectedKey === 'workspaceHome'}
              onClick={() => selectPage('workspaceHome')}
            />
            <div className="tw-sidebar-section-row">
              <span className="tw-sidebar-section-row__title">{t('文档结构')}</span>
              <button
                type="button"
                className="tw-icon-btn tw-sidebar-section-row__btn"
                title={t('新建笔记本')}
                aria-label={t('新建笔记本')}
                onClick={newRootNotebook}
              >
                <Icon name="plus" size={14} />
              </button>
            </div>
            <NotebookTree
              scrollRef={scrollRef}
              onNotebookMenu={openNotebookMenu}
              onNoteMenu={openNoteMenu}
              onRename={rename}
              onDrop={applyDrop}
            />
          </>
        )}
      </div>

      <div className={collapsed ? 'tw-sidebar__footer is-collapsed' : 'tw-sidebar__footer'}>
        {!collapsed ? <TransferLine status={transfer} /> : null}
        {!collapsed ? <SyncLine /> : null}
        <SidebarRow
          title={collapsed ? undefined : t('回收站')}
          label={t('回收站')}
          icon={<Icon name="trash" />}
          badge={collapsed ? 0 : trashCount}
          selected={selectedKey === 'trash'}
          onClick={() => selectPage('trash')}
        />
        <SidebarRow
          title={collapsed ? undefined : t('设置')}
          label={t('设置')}
          icon={<Icon name="cog-6-tooth" />}
          selected={selectedKey === 'settings'}
          onClick={() => selectPage('settings')}
        />
      </div>

      {collapsed ? null : (
        <div
          className="tw-sidebar__resizer"
          role="separator"
          tabIndex={0}
          aria-orientation="vertical"
          aria-label={t('调整侧栏宽度')}
          aria-valuemin={MIN_WIDTH}
          aria-valuemax={MAX_WIDTH}
          aria-valuenow={width}
          onPointerDown={onResizeStart}
          onPointerMove={onResizeMove}
          onPointerUp={onResizeEnd}
          onPointerCancel={onResizeEnd}
          onLostPointerCapture={onResizeEnd}
          onKeyDown={onResizeKey}
        />
      )}

      {menu ? <ContextMenu x={menu.x} y={menu.y} items={menu.items} onClose={() => setMenu(null)} /> : null}

      {dialog?.type === 'rename' ? (
        <RenameDialog
          kind={dialog.kind}
          initialName={dialog.name}
          onCancel={closeDialog}
          onSubmit={(name) => {
            closeDialog();
            const done =
              dialog.kind === 'note' ? app().renameNote(dialog.path, name) : app().renameNotebook(dialog.path, name);
            done.catch(ignoreFailure);
          }}
        />
      ) : null}
      {dialog?.type === 'delete' ? (
        <DeleteDialog
          kind={dialog.kind}
          name={dialog.name}
          onCancel={closeDialog}
          onConfirm={() => {
            closeDialog();
            void (dialog.kind === 'note' ? app().deleteNote(dialog.path) : app().deleteNotebook(dialog.path));
          }}
        />
      ) : null}
      {dialog?.type === 'move' ? (
        <MoveDialog
          notebooks={notebooks}
          onCancel={closeDialog}
          onConfirm={(notebookPath) => {
            closeDialog();
            void app().moveNote(dialog.path, notebookPath);
          }}
        />
      ) : null}
      {dialog?.type === 'icon' ? (
        <IconPicker
          kind={dialog.kind}
          value={dialog.value}
          onCancel={closeDialog}
          onChoose={(icon) => {
            closeDialog();
            void (dialog.kind === 'note'
              ? app().setNoteAppearance(dialog.path, icon, null)
              : app().setNotebookAppearance(dialog.path, icon, null));
          }}
        />
      ) : null}
    </aside>
  );
}

function TransferLine({ status }: { status: SidebarTransferStatus }) {
  if (status.error) {
    return (
      <div className="tw-sidebar__transfer tw-error" role="alert">
        {status.error}
      </div>
    );
  }
  const text = status.busy ? t('导入中…') : status.message;
  // The status region stays in place while empty, so that screen readers announce what fills it.
  return (
    <div className={text ? 'tw-sidebar__transfer' : undefined} role="status">
      {text}
    </div>
  );
}
