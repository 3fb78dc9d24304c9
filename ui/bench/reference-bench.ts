// The page bench's reference: a plain CodeMirror with the Markdown language, the code languages,
// the default highlight style and line wrapping, showing the note named by `?note=` once fetched.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { defaultHighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { languages } from '@codemirror/language-data';
import { EditorView, keymap } from '@codemirror/view';

async function mount(): Promise<void> {
  const address = new URLSearchParams(location.search).get('note') ?? '';
  const text = await (await fetch(address)).text();
  new EditorView({
    doc: text,
    parent: document.getElementById('root')!,
    extensions: [
      history(),
      markdown({ base: markdownLanguage, codeLanguages: languages }),
      syntaxHighlighting(defaultHighlightStyle),
      keymap.of([...defaultKeymap, ...historyKeymap]),
      EditorView.lineWrapping,
    ],
  });
}

void mount();
