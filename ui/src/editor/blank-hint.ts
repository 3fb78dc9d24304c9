// The hint on line 2 of a note that holds nothing but its title.
import { type EditorState, type Extension, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView } from '@codemirror/view';
import { BlankHintWidget } from './hint-widgets';

const TITLE = /^#[ \t]+\S/;
const HINT = Decoration.widget({ widget: new BlankHintWidget(), side: 1 });

/** True when the text, trimmed, is one `# title` line and the note has at least two lines. */
export function isBlankNote(state: EditorState): boolean {
  const doc = state.doc;
  if (doc.lines < 2) {
    return false;
  }
  let title = 0;
  for (let number = 1; number <= doc.lines; number++) {
    const text = doc.line(number).text;
    if (text.trim() === '') {
      continue;
    }
    if (title !== 0 || !TITLE.test(text.trim())) {
      return false;
    }
    title = number;
  }
  return title !== 0;
}

function hint(state: EditorState): DecorationSet {
  return isBlankNote(state) ? Decoration.set([HINT.range(state.doc.line(2).from)]) : Decoration.none;
}

export function blankHint(): Extension {
  return StateField.define<DecorationSet>({
    create: hint,
    update: (value, tr) => (tr.docChanged ? hint(tr.state) : value),
    provide: (field) => EditorView.decorations.from(field),
  });
}
