// The markup of one breakable part of a formula drawn for print: a one-cell inline grid whose
// items (glyph runs, rules, KaTeX's own pictures) all sit in that cell, shifted by margins to
// where KaTeX put them. Nothing in it is positioned, so a browser prints it as cheaply as text.
// Lengths are in em, so one drawing serves every place and size the formula appears at.
import { element, escapeHtml, styleText } from './html';

export interface PieceBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PieceFont {
  style: string;
  weight: string;
  smallCaps: boolean;
  size: number;
  family: string;
}

/** A measured piece of a part, in pixels from the part's top left corner. */
export type DrawnPiece =
  | ({ kind: 'text'; font: PieceFont; color: string; text: string } & PieceBox)
  | ({ kind: 'rect'; color: string } & PieceBox)
  | ({ kind: 'picture'; clip: PieceBox; viewBox: string | null; aspect: string | null; color: string; inner: string } & PieceBox);

/** A part's size in pixels; `depth` is how far it reaches below the baseline. */
export interface PartBox {
  width: number;
  height: number;
  depth: number;
}

const ITEM = 'grid-area:1/1';

// Lengths in em of `unit` pixels, rounded to what a printer can tell apart.
function ems(unit: number): (px: number) => string {
  return (px) => `${Math.round((px / unit) * 10000) / 10000}em`;
}

function pieceMarkup(piece: DrawnPiece, emPx: number): string {
  const em = ems(emPx);
  switch (piece.kind) {
    case 'text': {
      // The run's own font size is the unit of its margins; its line is exactly its glyph box.
      const { font } = piece;
      const own = ems(font.size);
      const shorthand = `${font.style} ${font.smallCaps ? 'small-caps ' : ''}${font.weight} ${em(font.size)}/${own(piece.height)} ${font.family}`;
      const style = styleText({ 'grid-area': '1/1', margin: `${own(piece.y)} 0 0 ${own(piece.x)}`, font: shorthand, color: piece.color, 'white-space': 'pre' });
      return element('span', { style }, escapeHtml(piece.text));
    }
    case 'rect':
      return element('span', {
        style: `${ITEM};margin:${em(piece.y)} 0 0 ${em(piece.x)};width:${em(piece.width)};height:${em(piece.height)};background:${piece.color}`,
      });
    case 'picture': {
      // KaTeX's pictures are drawn wider than shown and cut by a box; the item cuts them alike.
      const { clip } = piece;
      const picture = element(
        'svg',
        {
          viewBox: piece.viewBox,
          preserveAspectRatio: piece.aspect,
          style: `display:block;position:static;width:${em(piece.width)};height:${em(piece.height)};margin:${em(piece.y - clip.y)} 0 0 ${em(piece.x - clip.x)}`,
        },
        piece.inner,
      );
      return element(
        'span',
        { style: `${ITEM};margin:${em(clip.y)} 0 0 ${em(clip.x)};width:${em(clip.width)};height:${em(clip.height)};overflow:hidden;color:${piece.color}` },
        picture,
      );
    }
  }
}

/**
 * One part as an inline grid in em of `emPx` (the font size it was measured at). Its first,
 * empty item ends at the baseline, and an item without text gives the grid its baseline at its
 * bottom edge, so the part sits on the line as KaTeX's did.
 */
export function formulaPartMarkup(box: PartBox, pieces: readonly DrawnPiece[], emPx: number): string {
  const em = ems(emPx);
  const style = `display:inline-grid;grid-template:100%/100%;place-items:start;width:${em(box.width)};height:${em(box.height)}`;
  const baseline = element('span', { style: `${ITEM};height:${em(box.height - box.depth)}` });
  return element('span', { class: 'tw-md-math-drawing', style }, baseline + pieces.map((piece) => pieceMarkup(piece, emPx)).join(''));
}
