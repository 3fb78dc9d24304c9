// A view's own transfer runner, wired to this window's dialogs, core and library tree.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { openDialog, platform, saveDialog } from '../shell/bridge';
import { appStore, client } from '../shell/app-store';
import { type TransferOperation, type TransferRunner, type TransferState, type TransferTarget, createTransferRunner } from './transfer-runner';

/** What a view reads of its runner and how it starts an operation. */
export interface TransferRunnerView extends TransferState {
  run(operation: TransferOperation, target?: TransferTarget): void;
}

function windowRunner(): TransferRunner {
  return createTransferRunner({
    openDialog: (options) => openDialog(options),
    saveDialog,
    confirm: (message) => window.confirm(message),
    transfer: (operation, paths, target) => client.transferLibrary(operation, paths, target),
    // The renderer and its styles load with the first PDF, not with the window. Printing in the
    // browser writes no file of ours, so there is nothing to report then.
    async exportPdf(notePath, destination) {
      const { path, noteCount } = await (await import('../render')).exportNotePdf(notePath, destination);
      return path === null ? null : { path, noteCount };
    },
    // The browser host prints through the browser's own dialog, which asks where to save.
    asksPdfDestination: platform() !== 'browser',
    refresh: () => appStore.getState().refresh(),
    now: () => new Date(),
    setTimer: (run, ms) => window.setTimeout(run, ms),
    clearTimer: (timer) => window.clearTimeout(timer as number),
  });
}

/** The runner of the calling view, made on its first render and kept while it is mounted. */
export function useTransferRunner(): TransferRunnerView {
  const [runner] = useState(windowRunner);
  const state = useSyncExternalStore(runner.subscribe, runner.getState);
  useEffect(() => runner.dispose, [runner]);
  return { ...state, run: (operation, target) => void runner.run(operation, target) };
}
