// The command client: one function per core command, sending exactly its arguments. Commands
// that rename, move, trash or transfer first save every pending draft (a failed save stops
// them) and keep the drafts in step afterwards.
import type { CommandArgs, CommandName, CommandResult, PathChange } from './commands';
import { t } from '../i18n';

export type Send = <K extends CommandName>(command: K, args: CommandArgs<K>) => Promise<CommandResult<K>>;

/** What the client needs of the window's drafts store. */
export interface ClientDrafts {
  flush(): Promise<void>;
  relocate(change: PathChange): Promise<void>;
  forget(path: string): void;
}

export function createClient(send: Send, drafts: ClientDrafts) {
  let libraryRoot: string | null = null;

  async function relocating(run: () => Promise<PathChange>): Promise<PathChange> {
    await drafts.flush();
    const change = await run();
    await drafts.relocate(change);
    return change;
  }

  async function trashing(path: string, run: () => Promise<null>): Promise<void> {
    await drafts.flush();
    await run();
    drafts.forget(path);
  }

  return {
    listNotebooks: () => send('list_notebooks', {}),
    /** A fingerprint of what the listings read: unchanged means the library looks the same. */
    libraryRevision: () => send('library_revision', {}),
    listTrash: () => send('list_trash', {}),
    listNoteVersions: (path: string) => send('list_note_versions', { path }),
    readNoteVersion: (path: string, versionId: string) => send('read_note_version', { path, versionId }),
    createNote: (notebookPath: string) => send('create_note', { notebookPath, title: t('未命名笔记') }),
    createNotebook: (parentPath: string | null, preferredName: string = t('新建笔记本')) =>
      send('create_notebook', { preferredName, parentPath }),
    renameNote: (path: string, newTitle: string) => relocating(() => send('rename_note', { path, newTitle })),
    renameNotebook: (path: string, newName: string) => relocating(() => send('rename_notebook', { path, newName })),
    moveNote: (path: string, toNotebookPath: string) => relocating(() => send('move_note', { path, toNotebookPath })),
    moveNotebook: (path: string, toParentPath: string | null, beforeNotebookPath: string | null) =>
      relocating(() => send('move_notebook', { path, toParentPath, beforeNotebookPath })),
    reorderNotes: (notebookPath: string, ordered: string[]) => send('reorder_notes', { notebookPath, ordered }),
    reorderNotebooks: (parentPath: string | null, ordered: string[]) => send('reorder_notebooks', { parentPath, ordered }),
    setNoteIcon: (path: string, icon: string) => send('set_note_icon', { path, icon }),
    setNoteAppearance: (path: string, icon: string, colorHex: string | null) =>
      send('set_note_appearance', { path, icon, colorHex }),
    setNotebookIcon: (path: string, icon: string) => send('set_notebook_icon', { path, icon }),
    setNotebookColor: (path: string, colorHex: string | null) => send('set_notebook_color', { path, colorHex }),
    setNotebookAppearance: (path: string, icon: string, colorHex: string | null) =>
      send('set_notebook_appearance', { path, icon, colorHex }),
    copyNoteDraft: (path: string, title: string, content: string) => send('copy_note_draft', { path, title, content }),
    moveNoteToTrash: (path: string) => trashing(path, () => send('move_note_to_trash', { path })),
    moveNotebookToTrash: (path: string) => trashing(path, () => send('move_notebook_to_trash', { path })),
    restoreTrashItem: (id: string) => send('restore_trash_item', { id }),
    permanentlyDeleteTrashItem: (id: string) => send('permanently_delete_trash_item', { id }),
    emptyTrash: () => send('empty_trash', {}),
    async libraryRootPath(): Promise<string> {
      libraryRoot = await send('library_root_path', {});
      return libraryRoot;
    },
    /** The notebooks root from the last `libraryRootPath` answer, for synchronous use. */
    cachedLibraryRoot: () => libraryRoot,
    revealInFinder: (path: string) => send('reveal_in_finder', { path }),
    storeNoteAsset: (notePath: string, sourcePath: string) => send('store_note_asset', { notePath, sourcePath }),
    searchNotes: (query: string) => send('search_notes', { query }),
    async transferLibrary(operation: string, paths: string[], targetNotebookPath: string | null) {
      await drafts.flush();
      return send('transfer_library', { operation, paths, targetNotebookPath });
    },
    setMenuBarIconEnabled: (enabled: boolean) => send('set_menu_bar_icon_enabled', { enabled }),
    setAppLanguage: (language: string) => send('set_app_language', { language }),
    finishClose: (payload: CommandArgs<'finish_close'>) => send('finish_close', payload),
    savePdf: (destination: string) => send('save_pdf', { destination }),
    syncStatus: () => send('sync_status', {}),
    syncConfigure: (remote: string, autoMinutes: number, token: string | null) =>
      send('sync_configure', { remote, autoMinutes, token }),
    /** Saves every pending draft first, so that the sync carries them. */
    async syncNow() {
      await drafts.flush();
      return send('sync_now', {});
    },
  };
}

export type Client = ReturnType<typeof createClient>;
