// The PDF export's entry points for the rest of the interface. The renderer, KaTeX and the print
// styles are loaded on first use, so the first screen does not carry them.
import type { PdfExportResult } from './pdf-export';

export type { PdfExportResult };

/** Exports a note as PDF (see `pdf-export`); `destination` is the chosen file, unused by the browser host. */
export async function exportNotePdf(notePath: string, destination: string | null): Promise<PdfExportResult> {
  const { exportNotePdf: run } = await import('./pdf-export');
  return run(notePath, destination);
}

/** Stages a note for print (see `pdf-staging`); resolves to the cleanup that removes the staged document. */
export async function preparePdfDocument(source: string, notePath: string, notebooksRoot: string | null): Promise<() => void> {
  const { preparePdfDocument: stage } = await import('./pdf-staging');
  return stage(source, notePath, notebooksRoot);
}
