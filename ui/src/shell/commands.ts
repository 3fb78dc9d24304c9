// Typed mirror of the core's command table: each command's argument object and result.
// `call` is the only way the page sends a command, so the compiler checks every call.
import { invoke } from './bridge';

export interface LibraryNote {
  id: string;
  title: string;
  notebookPath: string;
  icon: string;
  colorHex: string | null;
  createdAt: string | null;
  modifiedAt: string | null;
}

export interface LibraryNotebook {
  id: string;
  name: string;
  parentPath: string | null;
  icon: string;
  colorHex: string | null;
  notes: LibraryNote[];
  children: LibraryNotebook[];
}

export interface LibraryTrashItem {
  id: string;
  kind: string;
  originalPath: string;
  title: string;
  trashedAt: string;
  createdAt: string | null;
}

export interface NoteVersionInfo {
  id: string;
  createdAt: string;
  size: number;
  preview: string;
}

export interface SearchHit {
  path: string;
  title: string;
  excerpt: string;
  line: number;
}

export interface TransferResult {
  path: string;
  noteCount: number;
}

export interface PathChange {
  from: string;
  to: string;
  kind: 'note' | 'notebook';
  before?: string | null;
  after?: string | null;
}

/** This machine's sync settings and the outcome of its last sync (also the `twe-sync-status` payload). */
export interface SyncStatus {
  remote: string;
  autoMinutes: number;
  ahead: number;
  behind: number;
  lastSync: string | null;
  lastError: string | null;
  running: boolean;
  conflicts: string[];
}

/** A digest of a note's text on disk, and the text unless its digest was the one the page named. */
export interface NoteTextCheck {
  digest: string;
  text: string | null;
}

export interface ClosePayload {
  quit: boolean;
  requestId: string;
}

type Optional = string | null;

/** A window's drafts journal as the core keeps it: one record per line. */
export interface WindowDraftsJournal {
  label: string;
  journal: string;
}

export interface CommandMap {
  list_notebooks: { args: Record<string, never>; result: LibraryNotebook[] };
  library_revision: { args: Record<string, never>; result: string };
  read_note: { args: { path: string }; result: string };
  read_note_if_changed: { args: { path: string; digest: string }; result: NoteTextCheck };
  write_note: { args: { path: string; content: string; expectedContent: string }; result: null };
  list_note_versions: { args: { path: string }; result: NoteVersionInfo[] };
  read_note_version: { args: { path: string; versionId: string }; result: string };
  restore_note_version: { args: { path: string; versionId: string }; result: string };
  create_note: { args: { notebookPath: string; title: Optional }; result: string };
  create_notebook: { args: { preferredName: Optional; parentPath: Optional }; result: string };
  rename_note: { args: { path: string; newTitle: string }; result: PathChange };
  rename_notebook: { args: { path: string; newName: string }; result: PathChange };
  move_note: { args: { path: string; toNotebookPath: string }; result: PathChange };
  move_notebook: {
    args: { path: string; toParentPath: Optional; beforeNotebookPath: Optional };
    result: PathChange;
  };
  reorder_notebooks: { args: { parentPath: Optional; ordered: string[] }; result: null };
  reorder_notes: { args: { notebookPath: string; ordered: string[] }; result: null };
  set_note_icon: { args: { path: string; icon: string }; result: null };
  set_note_color: { args: { path: string; colorHex: Optional }; result: null };
  set_note_appearance: { args: { path: string; icon: string; colorHex: Optional }; result: null };
  set_notebook_icon: { args: { path: string; icon: string }; result: null };
  set_notebook_color: { args: { path: string; colorHex: Optional }; result: null };
  set_notebook_appearance: { args: { path: string; icon: string; colorHex: Optional }; result: null };
  copy_note_draft: { args: { path: string; title: string; content: string }; result: string };
  list_trash: { args: Record<string, never>; result: LibraryTrashItem[] };
  move_note_to_trash: { args: { path: string }; result: null };
  move_notebook_to_trash: { args: { path: string }; result: null };
  restore_trash_item: { args: { id: string }; result: null };
  permanently_delete_trash_item: { args: { id: string }; result: null };
  empty_trash: { args: Record<string, never>; result: null };
  store_note_asset: { args: { notePath: string; sourcePath: string }; result: string };
  search_notes: { args: { query: string }; result: SearchHit[] };
  transfer_library: {
    args: { operation: string; paths: string[]; targetNotebookPath: Optional };
    result: TransferResult;
  };
  save_pdf: { args: { destination: string }; result: null };
  finish_close: { args: ClosePayload & { success: boolean }; result: null };
  set_app_language: { args: { language: string }; result: null };
  set_menu_bar_icon_enabled: { args: { enabled: boolean }; result: null };
  reveal_in_finder: { args: { path: string }; result: null };
  library_root_path: { args: Record<string, never>; result: string };
  write_window_drafts: { args: { label?: Optional; record: string; replace: boolean }; result: null };
  read_window_drafts: { args: { label?: Optional }; result: WindowDraftsJournal[] };
  sync_configure: { args: { remote: string; autoMinutes: number; token?: Optional }; result: SyncStatus };
  sync_now: { args: Record<string, never>; result: SyncStatus };
  sync_status: { args: Record<string, never>; result: SyncStatus };
}

export type CommandName = keyof CommandMap;
export type CommandArgs<K extends CommandName> = CommandMap[K]['args'];
export type CommandResult<K extends CommandName> = CommandMap[K]['result'];

/** Sends one command with exactly the given arguments; rejects with the core's message string. */
export function call<K extends CommandName>(command: K, args: CommandArgs<K>): Promise<CommandResult<K>> {
  return invoke<CommandResult<K>>(command, args as Record<string, unknown>);
}
