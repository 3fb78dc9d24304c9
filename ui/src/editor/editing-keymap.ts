// The editing keys: indentation, line breaks that continue lists and headings, and the deletions
// that keep the title line, code fences and alignment blocks whole.
import { EditorSelection, type EditorState, type StateCommand, type TransactionSpec } from '@codemirror/state';
import type { KeyBinding } from '@codemirror/view';
import { setAlignment } from '../format/align';
import { stripFormatting } from '../format/strip';
import { alignmentBlocks, alignmentBoundary, type AlignmentBlock } from './alignment-blocks';
import { blockAtLine, codeFenceBlocks } from './code-fences';
import { liveMode } from './mode';

const INDENT = '  ';
const LIST_LINE = /^([ \t]*)(?:(\d+)([.)])|([-*+]))([ \t]+)(\[[ xX]\][ \t]*)?(.*)$/;
const ONLY_MARKER = /^[ \t]*(?:[-*+](?:[ \t]+\[[ xX]\])?|\d+[.)])[ \t]*$/;
const LIST_PREFIX = /^([ \t]*)(?:[-*+]|\d+[.)])[ \t]+(?:\[[ xX]\][ \t]*)?/;
const CLOSING_MARKERS = /^(?:\*\*|__|~~|==|<\/mark>|<\/span>|<\/u>|\*|_|`)+[ \t]*$/;
const HEADING_PREFIX = /^#{1,6}[ \t]+/;
const TITLE_LINE = /^#[ \t]/;
const BARE_FENCE = /^[ \t]*(?:`{3,}|~{3,})[ \t]*$/;

type Dispatch = Parameters<StateCommand>[0]['dispatch'];

function run(state: EditorState, dispatch: Dispatch, spec: TransactionSpec | null, userEvent: string): boolean {
  if (spec) {
    dispatch(state.update({ ...spec, scrollIntoView: true, userEvent }));
  }
  return true;
}

function selectedLineNumbers(state: EditorState): number[] {
  const numbers = new Set<number>();
  for (const range of state.selection.ranges) {
    const last = state.doc.lineAt(range.to).number - (range.to > range.from && state.doc.lineAt(range.to).from === range.to ? 1 : 0);
    for (let number = state.doc.lineAt(range.from).number; number <= Math.max(last, state.doc.lineAt(range.from).number); number++) {
      numbers.add(number);
    }
  }
  return [...numbers];
}

export const indentMore: StateCommand = ({ state, dispatch }) => {
  if (state.readOnly) {
    return false;
  }
  if (state.selection.ranges.every((range) => range.empty)) {
    return run(state, dispatch, state.replaceSelection(INDENT), 'input.indent');
  }
  const changes = selectedLineNumbers(state).map((number) => ({ from: state.doc.line(number).from, insert: INDENT }));
  const set = state.changes(changes);
  return run(state, dispatch, { changes: set, selection: state.selection.map(set, 1) }, 'input.indent');
};

export const indentLess: StateCommand = ({ state, dispatch }) => {
  if (state.readOnly) {
    return false;
  }
  const changes = selectedLineNumbers(state).flatMap((number) => {
    const line = state.doc.line(number);
    const cut = line.text.startsWith(INDENT) ? 2 : /^[ \t]/.test(line.text) ? 1 : 0;
    return cut ? [{ from: line.from, to: line.from + cut }] : [];
  });
  if (changes.length === 0) {
    return true;
  }
  const set = state.changes(changes);
  return run(state, dispatch, { changes: set, selection: state.selection.map(set) }, 'delete.dedent');
};

/** Where a line break goes: after closing inline markers that are all that follows the caret. */
function breakPosition(state: EditorState, pos: number): number {
  const line = state.doc.lineAt(pos);
  const after = line.text.slice(pos - line.from);
  return after !== '' && CLOSING_MARKERS.test(after) ? line.to : pos;
}

function newline(state: EditorState, continueMarkup: boolean): TransactionSpec {
  return state.changeByRange((range) => {
    const line = state.doc.lineAt(range.from);
    if (continueMarkup && range.empty) {
      const list = LIST_LINE.exec(line.text);
      if (list) {
        if (list[7]!.trim() === '') {
          const indent = list[1]!;
          return { changes: { from: line.from, to: line.to, insert: indent }, range: EditorSelection.cursor(line.from + indent.length) };
        }
        const at = breakPosition(state, range.from);
        const marker = list[2] !== undefined ? `${Number(list[2]) + 1}${list[3]} ` : list[6] ? `${list[4]} [ ] ` : `${list[4]} `;
        const insert = '\n' + list[1] + marker;
        return { changes: { from: at, insert }, range: EditorSelection.cursor(at + insert.length) };
      }
    }
    const at = range.empty ? breakPosition(state, range.from) : range.from;
    const heading = continueMarkup && range.empty && at < line.to ? HEADING_PREFIX.exec(line.text) : null;
    const insert = '\n' + (heading && at >= line.from + heading[0].length ? heading[0] : '');
    return { changes: { from: at, to: Math.max(at, range.to), insert }, range: EditorSelection.cursor(at + insert.length) };
  });
}

export const insertLineBreak: StateCommand = ({ state, dispatch }) =>
  state.readOnly ? false : run(state, dispatch, newline(state, true), 'input');

export const insertPlainLineBreak: StateCommand = ({ state, dispatch }) =>
  state.readOnly ? false : run(state, dispatch, newline(state, false), 'input');

function blockAround(blocks: readonly AlignmentBlock[], lineNumber: number, at: 'open' | 'close' | 'inner'): AlignmentBlock | undefined {
  return blocks.find((block) =>
    at === 'open' ? block.openLine === lineNumber : at === 'close' ? block.closeLine === lineNumber : block.openLine < lineNumber && lineNumber < block.closeLine,
  );
}

function caretTo(pos: number): TransactionSpec {
  return { selection: EditorSelection.cursor(pos) };
}

/** Realigns a block's inner lines left. */
function unalign(state: EditorState, block: AlignmentBlock): TransactionSpec | null {
  const doc = state.doc;
  if (block.closeLine - block.openLine < 2) {
    return null;
  }
  const from = doc.line(block.openLine + 1).from;
  const to = doc.line(block.closeLine - 1).to;
  const spec = setAlignment(state.update({ selection: EditorSelection.range(from, to) }).state, 'left');
  return spec ? { changes: spec.changes!, selection: EditorSelection.cursor(from - doc.line(block.openLine).length - 1) } : null;
}

function alignmentBackspace(state: EditorState, pos: number): TransactionSpec | null | undefined {
  const doc = state.doc;
  const line = doc.lineAt(pos);
  const kind = alignmentBoundary(line.text);
  const previous = line.number > 1 ? alignmentBoundary(doc.line(line.number - 1).text) : null;
  if (kind === null && previous === null && !(pos === line.from)) {
    return undefined;
  }
  const blocks = alignmentBlocks(state);
  const closing = kind === 'close' ? blockAround(blocks, line.number, 'close') : pos === line.from && line.text !== '' ? blockAround(blocks, line.number - 1, 'close') : undefined;
  if (closing) {
    return caretTo(doc.line(Math.max(closing.closeLine - 1, closing.openLine)).to);
  }
  const opening = kind !== null && kind !== 'close' ? blockAround(blocks, line.number, 'open') : undefined;
  if (opening) {
    return caretTo(doc.line(Math.min(opening.openLine + 1, opening.closeLine)).from);
  }
  const first = pos === line.from ? blockAround(blocks, line.number - 1, 'open') : undefined;
  if (first) {
    return unalign(state, first);
  }
  return undefined;
}

function alignmentDelete(state: EditorState, pos: number): TransactionSpec | null | undefined {
  const doc = state.doc;
  const line = doc.lineAt(pos);
  const blocks = alignmentBlocks(state);
  const opening = alignmentBoundary(line.text) !== null ? blockAround(blocks, line.number, 'open') : pos === line.to ? blockAround(blocks, line.number + 1, 'open') : undefined;
  if (opening) {
    return caretTo(doc.line(Math.min(opening.openLine + 1, opening.closeLine)).from);
  }
  const last = pos === line.to ? blockAround(blocks, line.number + 1, 'close') : undefined;
  if (last && last.closeLine - 1 > last.openLine) {
    return unalign(state, last);
  }
  return undefined;
}

/** Deletes a fenced block whose content lines are all blank, when the caret is in it. */
function emptyCodeBlock(state: EditorState, pos: number): TransactionSpec | undefined {
  const doc = state.doc;
  const block = blockAtLine(doc, codeFenceBlocks(state), doc.lineAt(pos).number);
  if (!block || block.closeLine === null) {
    return undefined;
  }
  for (let number = block.openLine + 1; number < block.closeLine; number++) {
    if (doc.line(number).text.trim() !== '') {
      return undefined;
    }
  }
  let from = doc.line(block.openLine).from;
  let to = doc.line(block.closeLine).to;
  if (to < doc.length) {
    to++;
  } else if (from > 0) {
    from--;
  }
  return { changes: { from, to }, selection: EditorSelection.cursor(from) };
}

function backspaceRule(state: EditorState, pos: number): TransactionSpec | null | undefined {
  const doc = state.doc;
  const line = doc.lineAt(pos);
  if (state.facet(liveMode)) {
    const aligned = alignmentBackspace(state, pos);
    if (aligned !== undefined) {
      return aligned;
    }
  }
  const emptied = emptyCodeBlock(state, pos);
  if (emptied) {
    return emptied;
  }
  if (pos === line.from && line.number > 1 && BARE_FENCE.test(doc.line(line.number - 1).text)) {
    return null;
  }
  const list = LIST_PREFIX.exec(line.text);
  if (ONLY_MARKER.test(line.text) || (list && line.text.slice(list[0].length).trim() === '' && pos <= line.from + list[0].length)) {
    return { changes: { from: line.from, to: line.to }, selection: EditorSelection.cursor(line.from) };
  }
  const heading = HEADING_PREFIX.exec(line.text);
  if (heading && pos === line.from + heading[0].length) {
    if (line.number === 1 && TITLE_LINE.test(line.text)) {
      return stripLine(state, line.number, heading[0].length);
    }
    return { changes: { from: line.from, to: pos }, selection: EditorSelection.cursor(line.from) };
  }
  if (line.number === 2 && pos === line.from && TITLE_LINE.test(doc.line(1).text)) {
    if (line.text === '') {
      return { changes: { from: line.from - 1, to: line.to }, selection: EditorSelection.cursor(line.from - 1) };
    }
    const prefix = HEADING_PREFIX.exec(line.text)?.[0].length ?? /^[ \t]*>[ \t]?/.exec(line.text)?.[0].length;
    if (prefix) {
      return { changes: { from: line.from, to: line.from + prefix }, selection: EditorSelection.cursor(line.from) };
    }
    if (list) {
      return { changes: { from: line.from + list[1]!.length, to: line.from + list[0].length }, selection: EditorSelection.cursor(line.from) };
    }
    return stripLine(state, 2, 0);
  }
  return undefined;
}

/** Removes a line's inline formatting after `skip` characters; nothing else changes. */
function stripLine(state: EditorState, number: number, skip: number): TransactionSpec | null {
  const line = state.doc.line(number);
  const text = line.text.slice(skip);
  const stripped = stripFormatting(text);
  if (stripped === text) {
    return null;
  }
  return { changes: { from: line.from + skip, to: line.to, insert: stripped }, selection: EditorSelection.cursor(line.from + skip) };
}

function deleteRule(state: EditorState, pos: number): TransactionSpec | null | undefined {
  const doc = state.doc;
  const line = doc.lineAt(pos);
  if (state.facet(liveMode)) {
    const aligned = alignmentDelete(state, pos);
    if (aligned !== undefined) {
      return aligned;
    }
  }
  const emptied = emptyCodeBlock(state, pos);
  if (emptied) {
    return emptied;
  }
  if (pos === line.to && BARE_FENCE.test(line.text) && line.number < doc.lines && doc.line(line.number + 1).text.trim() !== '') {
    return null;
  }
  return undefined;
}

function deletion(rule: (state: EditorState, pos: number) => TransactionSpec | null | undefined): StateCommand {
  return ({ state, dispatch }) => {
    const main = state.selection.main;
    if (state.readOnly || !main.empty || state.selection.ranges.length > 1) {
      return false;
    }
    const spec = rule(state, main.head);
    return spec === undefined ? false : run(state, dispatch, spec, 'delete');
  };
}

export const protectedBackspace = deletion(backspaceRule);
export const protectedDelete = deletion(deleteRule);

/** The editing keymap; Markdown's own bindings run before it, the defaults after. */
export const editingKeymap: readonly KeyBinding[] = [
  { key: 'Tab', run: indentMore },
  { key: 'Shift-Tab', run: indentLess },
  { key: 'Enter', run: insertLineBreak },
  { key: 'Shift-Enter', run: insertPlainLineBreak },
  { key: 'Backspace', run: protectedBackspace },
  { key: 'Delete', run: protectedDelete },
];
