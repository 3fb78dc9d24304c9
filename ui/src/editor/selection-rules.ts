// The title line's protection in live mode: a selection made from the body cannot reach up into
// a `# ` title, and select-all covers the body only.
import { EditorSelection, EditorState, type StateCommand } from '@codemirror/state';
import { liveMode } from './mode';

const TITLE = /^#[ \t]/;

function hasTitle(state: EditorState): boolean {
  return state.doc.lines > 1 && TITLE.test(state.doc.line(1).text);
}

/** Holds the head of a user selection anchored in the body at the start of line 2. */
export const titleSelectionFilter = EditorState.transactionFilter.of((tr) => {
  if (!tr.selection || !tr.isUserEvent('select') || !tr.state.facet(liveMode) || !hasTitle(tr.state)) {
    return tr;
  }
  const bodyStart = tr.state.doc.line(2).from;
  const ranges = tr.selection.ranges;
  if (!ranges.some((range) => range.anchor >= bodyStart && range.head < bodyStart)) {
    return tr;
  }
  const held = EditorSelection.create(
    ranges.map((range) => (range.anchor >= bodyStart && range.head < bodyStart ? EditorSelection.range(range.anchor, bodyStart) : range)),
    tr.selection.mainIndex,
  );
  return [tr, { selection: held, sequential: true }];
});

/** Selects the body (from line 2 under a title) in live mode, everything in source mode. */
export const selectBody: StateCommand = ({ state, dispatch }) => {
  const from = state.facet(liveMode) && hasTitle(state) ? state.doc.line(2).from : 0;
  dispatch(state.update({ selection: EditorSelection.range(from, state.doc.length), userEvent: 'select' }));
  return true;
};
