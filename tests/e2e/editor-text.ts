// A script expression giving the note editor's whole text (what goes to disk, not what its live
// preview shows), for pages driven by Playwright or by WebDriver. CodeMirror keeps its view on
// the content element; the version is pinned in ui/package-lock.json.
/** The note editor's content element; table cells hold editors of their own inside it. */
export const NOTE_EDITOR = '.tw-note__content .cm-content:not(.cm-lp-cell-editor *)';

export const EDITOR_TEXT_EXPRESSION = `(() => {
  const content = document.querySelector('.tw-note__content .cm-content');
  const view = content && content.cmTile && content.cmTile.root && content.cmTile.root.view;
  return view ? view.state.doc.toString() : null;
})()`;
