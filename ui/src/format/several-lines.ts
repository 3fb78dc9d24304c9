// Inline formats over a selection that spans several lines: one segment per line, after its prefix.
import { ChangeSet, EditorSelection, type EditorState, type TransactionSpec } from '@codemirror/state';
import { formatMarks } from './format-state';
import { applyColor, applyHighlight, type InlineToggle, toggleInline } from './inline-toggle';
import { blockPrefixLength, type Span, selectedLines } from './text-rules';

export type SegmentCommand = { type: InlineToggle } | { type: 'highlight'; color?: string | undefined } | { type: 'color'; color: string };

/** The per-line segments of a selection; empty ones are dropped. */
export function lineSegments(state: EditorState, selection: Span): Span[] {
  const { first, last } = selectedLines(state, selection.from, selection.to);
  const segments: Span[] = [];
  for (let number = first; number <= last; number++) {
    const line = state.doc.line(number);
    const from = Math.max(selection.from, line.from + blockPrefixLength(line.text));
    const to = Math.min(selection.to, line.to);
    if (from < to) {
      segments.push({ from, to });
    }
  }
  return segments;
}

function runOnSegment(state: EditorState, command: SegmentCommand, segment: Span): TransactionSpec | null {
  switch (command.type) {
    case 'highlight':
      return applyHighlight(state, command.color, segment);
    case 'color':
      return applyColor(state, command.color, segment);
    default:
      return toggleInline(state, command.type, segment);
  }
}

/**
 * Toggles remove the format from every segment when all have it, else add it where it lacks;
 * colour and highlight go on every segment. One combined change, last line first.
 */
export function formatSeveralLines(state: EditorState, command: SegmentCommand, selection: Span): TransactionSpec | null {
  let segments = lineSegments(state, selection);
  if (command.type !== 'highlight' && command.type !== 'color') {
    const kind = command.type;
    const has = segments.map((segment) => formatMarks(state, segment)[kind] === true);
    if (!has.every(Boolean)) {
      segments = segments.filter((_, i) => !has[i]);
    }
  }
  let current = state;
  let total = ChangeSet.empty(state.doc.length);
  for (const segment of [...segments].reverse()) {
    const spec = runOnSegment(current, command, segment);
    if (spec?.changes) {
      const tr = current.update({ changes: spec.changes });
      total = total.compose(tr.changes);
      current = tr.state;
    }
  }
  if (total.empty) {
    return null;
  }
  return {
    changes: total,
    selection: EditorSelection.range(total.mapPos(selection.from, -1), total.mapPos(selection.to, 1)),
  };
}
