// Older notes kept cell formatting as flags in the table metadata; a shown table turns them into
// markup in the cell's own text and drops them.
import { type CellMeta, parseCellKey, type TableMeta } from './table-meta';
import type { TableModel } from './table-model';

const LEGACY = ['bold', 'italic', 'underline', 'strike', 'bg', 'color'] as const;

/** The text wrapped by a cell's flags: bold, italic, underline (else strikethrough), background, colour. */
function applyLegacyFlags(text: string, cell: CellMeta): string {
  const match = /^(\s*)([\s\S]*?)(\s*)$/.exec(text)!;
  let body = match[2]!;
  // Markers around nothing would show as stray characters.
  if (body === '') {
    return text;
  }
  if (cell.bold) {
    body = `**${body}**`;
  }
  if (cell.italic) {
    body = `*${body}*`;
  }
  if (cell.underline) {
    body = `<u>${body}</u>`;
  } else if (cell.strike) {
    body = `~~${body}~~`;
  }
  if (cell.bg) {
    body = `<mark style="background-color:${cell.bg}">${body}</mark>`;
  }
  if (cell.color) {
    body = `<span style="color:${cell.color}">${body}</span>`;
  }
  return match[1]! + body + match[3]!;
}

/** The table with every cell's flags turned into markup and removed from the metadata. */
export function convertLegacyFlags(model: TableModel, meta: TableMeta): { model: TableModel; meta: TableMeta } {
  if (!meta.cells || !Object.values(meta.cells).some((cell) => LEGACY.some((flag) => cell[flag] !== undefined))) {
    return { model, meta };
  }
  const header = [...model.header];
  const rows = model.rows.map((row) => [...row]);
  const cells: Record<string, CellMeta> = {};
  for (const [key, cell] of Object.entries(meta.cells)) {
    const [row, column] = parseCellKey(key);
    const texts = row === 0 ? header : rows[row - 1];
    if (texts && column < texts.length) {
      texts[column] = applyLegacyFlags(texts[column]!, cell);
    }
    const kept: CellMeta = { ...cell };
    for (const flag of LEGACY) {
      delete kept[flag];
    }
    if (Object.keys(kept).length > 0) {
      cells[key] = kept;
    }
  }
  const next: TableMeta = { ...meta };
  if (Object.keys(cells).length > 0) {
    next.cells = cells;
  } else {
    delete next.cells;
  }
  return { model: { ...model, header, rows }, meta: next };
}
