// The meta line under a note's `# ` title, with its last-modified time.
import { type EditorState, type Extension, StateField } from '@codemirror/state';
import { Decoration, type DecorationSet, EditorView } from '@codemirror/view';
import { TitleMetaWidget } from './hint-widgets';

const TITLE = /^#[ \t]+\S/;

export function titleMeta(timeLabel: string): Extension {
  // Held by the start of line 2 when there is one: text typed at the title's end then never
  // meets the widget in the DOM.
  const below = Decoration.widget({ widget: new TitleMetaWidget(timeLabel), side: -1, block: true });
  const after = Decoration.widget({ widget: new TitleMetaWidget(timeLabel), side: 1, block: true });
  const build = (state: EditorState): DecorationSet => {
    if (!TITLE.test(state.doc.line(1).text)) {
      return Decoration.none;
    }
    return Decoration.set([state.doc.lines > 1 ? below.range(state.doc.line(2).from) : after.range(state.doc.line(1).to)]);
  };
  return StateField.define<DecorationSet>({
    create: build,
    update: (value, tr) => (tr.docChanged ? build(tr.state) : value),
    provide: (field) => EditorView.decorations.from(field),
  });
}
