// Putting a wrapper (opening and closing marker) around a range, and taking one away.
import { EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';
import type { MarkerPair } from './marker-pairs';
import { type Span, splitBody } from './text-rules';

/** With the caret between `open` and `close` (and `unwrap`), removes both; else inserts them around the caret. */
export function wrapCaret(state: EditorState, at: number, open: string, close: string, unwrap: boolean): TransactionSpec {
  if (unwrap && state.sliceDoc(at - open.length, at) === open && state.sliceDoc(at, at + close.length) === close) {
    return {
      changes: { from: at - open.length, to: at + close.length },
      selection: EditorSelection.cursor(at - open.length),
    };
  }
  return {
    changes: { from: at, insert: open + close },
    selection: EditorSelection.cursor(at + open.length),
  };
}

/**
 * Wraps the range in `open`…`close`, first growing it over every listed pair it overlaps and
 * dropping those pairs' markers, so that overlapping runs become one. Null when the body is blank.
 */
export function applyWrapper(
  state: EditorState,
  range: Span,
  selection: Span,
  open: string,
  close: string,
  pairs: readonly MarkerPair[],
): TransactionSpec | null {
  if (range.from === range.to) {
    return wrapCaret(state, range.from, open, close, false);
  }
  let from = range.from;
  let to = range.to;
  for (let grown = true; grown; ) {
    grown = false;
    for (const pair of pairs) {
      if (pair.closeFrom >= from && pair.openTo <= to && (pair.openFrom < from || pair.closeTo > to)) {
        from = Math.min(from, pair.openFrom);
        to = Math.max(to, pair.closeTo);
        grown = true;
      }
    }
  }
  // The marker ranges inside the grown range, each once, in order.
  const markers = new Map<number, number>();
  for (const pair of pairs) {
    if (pair.openFrom >= from && pair.closeTo <= to) {
      markers.set(pair.openFrom, pair.openTo);
      markers.set(pair.closeFrom, pair.closeTo);
    }
  }
  const cuts = [...markers].sort((a, b) => a[0] - b[0]);
  let text = '';
  let at = from;
  for (const [cutFrom, cutTo] of cuts) {
    if (cutFrom >= at) {
      text += state.sliceDoc(at, cutFrom);
      at = cutTo;
    }
  }
  text += state.sliceDoc(at, to);
  // A position of the grown range, as an offset into the shortened text.
  const shortened = (pos: number): number => {
    let removed = 0;
    for (const [cutFrom, cutTo] of cuts) {
      if (pos > cutFrom) {
        removed += Math.min(pos, cutTo) - cutFrom;
      }
    }
    return pos - from - removed;
  };
  const { lead, body, trail } = splitBody(text);
  if (body === '') {
    return null;
  }
  const bodyStart = from + lead.length + open.length;
  const place = (pos: number): number => {
    const offset = shortened(Math.min(Math.max(pos, from), to)) - lead.length;
    return bodyStart + Math.min(Math.max(offset, 0), body.length);
  };
  return {
    changes: { from, to, insert: lead + open + body + close + trail },
    selection: EditorSelection.range(place(selection.from), place(selection.to)),
  };
}

/**
 * Removes a pair around a range: wholly when the range is empty or says the same as the pair,
 * else only around the selected part, closing before it and reopening after it.
 */
export function removePair(state: EditorState, pair: MarkerPair, range: Span, same: boolean): TransactionSpec {
  const closeText = state.sliceDoc(pair.closeFrom, pair.closeTo);
  const openText = state.sliceDoc(pair.openFrom, pair.openTo);
  const changes = state.changes(
    range.from === range.to || same
      ? [
          { from: pair.openFrom, to: pair.openTo },
          { from: pair.closeFrom, to: pair.closeTo },
        ]
      : [
          range.from <= pair.openTo ? { from: pair.openFrom, to: pair.openTo } : { from: range.from, insert: closeText },
          range.to >= pair.closeFrom ? { from: pair.closeFrom, to: pair.closeTo } : { from: range.to, insert: openText },
        ],
  );
  const main = state.selection.main;
  const keep = range.from === range.to ? main : EditorSelection.range(range.from, range.to);
  return {
    changes,
    selection: EditorSelection.range(changes.mapPos(keep.from, 1), changes.mapPos(keep.to, -1)),
  };
}
