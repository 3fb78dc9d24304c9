// Exporting one note as PDF: the saved (or open) text is staged for print, then the desktop core
// prints the window into the chosen file; in a browser the print dialog opens on the staged
// document instead. The window is restored in every outcome.
import { drafts } from '../drafts';
import { t } from '../i18n';
import { platform } from '../shell/bridge';
import { client } from '../shell/app-store';
import { exportedNoteText } from './note-source';
import { preparePdfDocument } from './pdf-staging';

/** What the transfer runner reports: the file written (null when the browser printed) and one note. */
export interface PdfExportResult {
  path: string | null;
  noteCount: number;
}

function noteName(notePath: string): string {
  return notePath.slice(notePath.lastIndexOf('/') + 1) || t('笔记');
}

// The print dialog blocks in some browsers and not in others; `afterprint` ends it in both.
function printStaged(): Promise<void> {
  return new Promise((resolve) => {
    window.addEventListener('afterprint', () => resolve(), { once: true });
    window.print();
  });
}

/**
 * Exports the note at `notePath`: the desktop writes `destination` through `save_pdf`; the
 * browser host, which cannot write files, opens its print dialog on the staged document.
 * Rejects with the message to show (translate it with `translateError`).
 */
export async function exportNotePdf(notePath: string, destination: string | null): Promise<PdfExportResult> {
  const printing = platform() === 'browser';
  if (!printing && destination === null) {
    throw new Error('未选择文件或目录');
  }
  await drafts.flush();
  const source = await exportedNoteText(drafts, notePath);
  const notebooksRoot = await client.libraryRootPath();
  const cleanup = await preparePdfDocument(source, notePath, notebooksRoot);
  const title = document.title;
  document.title = noteName(notePath);
  try {
    if (printing) {
      await printStaged();
    } else {
      await client.savePdf(destination!);
    }
  } finally {
    document.title = title;
    cleanup();
  }
  return { path: printing ? null : destination, noteCount: 1 };
}
