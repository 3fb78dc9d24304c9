// The transfer runner: import, note export, PDF, backup and restore started from a view. It asks
// for the paths, runs one operation at a time, refreshes the library after a result and keeps
// the message or error the view shows.
import { t, translateError } from '../i18n';
import type { TransferResult } from '../shell/commands';
import { lastSegment } from '../shell/page';
import type { OpenDialogOptions, SaveDialogOptions } from '../shell/bridge';

export type TransferOperation = 'files' | 'folder' | 'export-note' | 'pdf' | 'backup' | 'restore';

/** What an operation works on: the notebook to import into, or the note to export. */
export interface TransferTarget {
  notebookPath?: string | null | undefined;
  notePath?: string | null | undefined;
}

export interface TransferState {
  busy: boolean;
  /** The result message, already translated. */
  message: string | null;
  /** The failure, already translated. */
  error: string | null;
}

/** What the runner needs of the window. */
export interface TransferDeps {
  openDialog(options: OpenDialogOptions): Promise<string | string[] | null>;
  saveDialog(options: SaveDialogOptions): Promise<string | null>;
  confirm(message: string): boolean;
  /** `transfer_library`, after every draft is saved. */
  transfer(operation: string, paths: string[], targetNotebookPath: string | null): Promise<TransferResult>;
  /** The PDF export; null when the host printed through a dialog of its own and has nothing to report. */
  exportPdf(notePath: string, destination: string | null): Promise<TransferResult | null>;
  /** False where the host asks where to put the PDF itself (the browser's print dialog). */
  asksPdfDestination: boolean;
  refresh(): Promise<void>;
  now(): Date;
  setTimer(run: () => void, ms: number): unknown;
  clearTimer(timer: unknown): void;
}

export interface TransferRunner {
  /** Starts an operation; ignored while another runs. Settles when it has ended, never rejects. */
  run(operation: TransferOperation, target?: TransferTarget): Promise<void>;
  getState(): TransferState;
  subscribe(listener: () => void): () => void;
  /** Stops the message timer; for views that go away. */
  dispose(): void;
}

/** How long a result message stays. */
export const MESSAGE_MS = 5000;

const BACKUP_FILTER = () => [{ name: t('TarnwickEditor 备份'), extensions: ['twebackup'] }];

/** The current UTC time as year-month-dayThour-minute-second, fit for a file name. */
function stamp(now: Date): string {
  return now.toISOString().slice(0, 19).replaceAll(':', '-');
}

function firstPaths(chosen: string | string[] | null): string[] {
  if (chosen === null) {
    return [];
  }
  return Array.isArray(chosen) ? chosen : [chosen];
}

function needNotebook(target: TransferTarget): string {
  if (!target.notebookPath) {
    throw t('请先打开要导入到的笔记本');
  }
  return target.notebookPath;
}

function needNote(target: TransferTarget): string {
  if (!target.notePath) {
    throw t('未选择笔记');
  }
  return target.notePath;
}

export function createTransferRunner(deps: TransferDeps): TransferRunner {
  let state: TransferState = { busy: false, message: null, error: null };
  let timer: unknown = null;
  const listeners = new Set<() => void>();

  function update(change: Partial<TransferState>): void {
    state = { ...state, ...change };
    for (const listener of [...listeners]) {
      listener();
    }
  }

  function stopTimer(): void {
    if (timer !== null) {
      deps.clearTimer(timer);
      timer = null;
    }
  }

  /** Runs the operation; resolves to its result, or null when a dialog was cancelled. */
  async function perform(operation: TransferOperation, target: TransferTarget): Promise<TransferResult | null> {
    switch (operation) {
      case 'files':
      case 'folder': {
        const notebook = needNotebook(target);
        const title = t('导入 Markdown 到「{0}」', notebook);
        const chosen = await deps.openDialog(
          operation === 'files'
            ? { title, multiple: true, filters: [{ name: 'Markdown', extensions: ['md', 'markdown'] }] }
            : { title, directory: true },
        );
        const paths = firstPaths(chosen);
        return paths.length === 0 ? null : deps.transfer('import', paths, notebook);
      }
      case 'export-note': {
        const note = needNote(target);
        const destination = await deps.saveDialog({
          title: t('导出当前笔记为 Markdown 文件夹（含图片）'),
          defaultPath: `${lastSegment(note)}-${stamp(deps.now())}`,
        });
        return destination === null ? null : deps.transfer('export-note', [destination, note], null);
      }
      case 'pdf': {
        const note = needNote(target);
        if (!deps.asksPdfDestination) {
          return deps.exportPdf(note, null);
        }
        const chosen = await deps.saveDialog({
          title: t('导出当前笔记为 PDF'),
          defaultPath: `${lastSegment(note)}.pdf`,
          filters: [{ name: 'PDF', extensions: ['pdf'] }],
        });
        if (chosen === null) {
          return null;
        }
        return deps.exportPdf(note, /\.pdf$/i.test(chosen) ? chosen : chosen + '.pdf');
      }
      case 'backup': {
        const destination = await deps.saveDialog({
          title: t('备份笔记库'),
          defaultPath: `TarnwickEditor-${stamp(deps.now())}.twebackup`,
          filters: BACKUP_FILTER(),
        });
        return destination === null ? null : deps.transfer('backup', [destination], null);
      }
      case 'restore': {
        const file = firstPaths(await deps.openDialog({ title: t('恢复笔记库备份'), filters: BACKUP_FILTER() }))[0];
        if (file === undefined || !deps.confirm(t('将备份恢复到新的笔记本分组，并恢复其中的回收站条目；现有笔记不会覆盖。继续？'))) {
          return null;
        }
        return deps.transfer('restore', [file], null);
      }
    }
  }

  function resultMessage(operation: TransferOperation, result: TransferResult): string {
    if (operation === 'files' || operation === 'folder') {
      return t('已导入 {0} 篇笔记到「{1}」', result.noteCount, result.path);
    }
    return t('已完成，{0} 篇笔记 · {1}', result.noteCount, result.path);
  }

  return {
    async run(operation, target = {}) {
      if (state.busy) {
        return;
      }
      stopTimer();
      update({ busy: true, message: null, error: null });
      let message: string | null = null;
      let error: string | null = null;
      try {
        const result = await perform(operation, target);
        if (result !== null) {
          message = resultMessage(operation, result);
          // The operation did happen: a failed refresh is shown beside its message, not instead.
          await deps.refresh().catch((failure: unknown) => {
            error = translateError(failure);
          });
        }
      } catch (failure) {
        error = translateError(failure);
      }
      update({ busy: false, message, error });
      if (message !== null) {
        timer = deps.setTimer(() => {
          timer = null;
          if (!state.busy) {
            update({ message: null });
          }
        }, MESSAGE_MS);
      }
    },
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    dispose: stopTimer,
  };
}
