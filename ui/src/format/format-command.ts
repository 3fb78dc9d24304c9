// A formatting command turned into a transaction of the editor's state.
import type { EditorState, TransactionSpec } from '@codemirror/state';
import type { Alignment } from '../editor/alignment-blocks';
import { setAlignment } from './align';
import { setHeading } from './heading';
import { applyColor, applyHighlight, toggleInline } from './inline-toggle';
import { insertConstruct, type InsertKind } from './insert';
import { type ListKind, toggleList } from './lists';
import { formatSeveralLines } from './several-lines';

export type FormatCommand =
  | { type: 'heading'; level: number }
  | { type: 'bold' | 'italic' | 'underline' | 'strike' }
  | { type: 'highlight'; color?: string | undefined }
  | { type: 'color'; color: string }
  | { type: 'align'; align: Alignment }
  | { type: ListKind }
  | { type: 'insert'; kind: InsertKind; color?: string | undefined };

/** True when the caret's line lies in a blockquote that is not a callout. */
export function inPlainQuote(state: EditorState): boolean {
  const doc = state.doc;
  const start = doc.lineAt(state.selection.main.head).number;
  if (!/^\s*>/.test(doc.line(start).text)) {
    return false;
  }
  for (let number = start; number >= 1; number--) {
    const text = doc.line(number).text;
    if (!/^\s*>/.test(text)) {
      return true;
    }
    if (/^\s*>\s*\[!/.test(text)) {
      return false;
    }
  }
  return true;
}

/** The transaction a command makes, or null when it changes nothing. */
export function formatCommand(state: EditorState, command: FormatCommand): TransactionSpec | null {
  const main = state.selection.main;
  const severalLines = state.doc.lineAt(main.from).number !== state.doc.lineAt(main.to).number;
  switch (command.type) {
    case 'heading':
      return setHeading(state, command.level);
    case 'align':
      return setAlignment(state, command.align);
    case 'todo':
    case 'ul':
    case 'ol':
      return toggleList(state, command.type);
    case 'insert':
      return insertConstruct(state, command.kind, command.color);
    case 'highlight':
    case 'color':
      if (inPlainQuote(state)) {
        return null;
      }
      if (severalLines) {
        return formatSeveralLines(state, command, main);
      }
      return command.type === 'color' ? applyColor(state, command.color, main) : applyHighlight(state, command.color, main);
    default:
      return severalLines ? formatSeveralLines(state, command, main) : toggleInline(state, command.type, main);
  }
}
