// The editor on a one-mebibyte note against a bare CodeMirror with the Markdown language: the
// time from mounting to the painted frame, and a view for the driver to type into.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { EditorView, keymap } from '@codemirror/view';
import { createRef } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { MarkdownEditor, type MarkdownEditorHandle } from '../src/editor';
import '../src/styles/index.css';
import { generatedNote } from './generated-note';

declare global {
  interface Window {
    runBench(mode: 'ours' | 'bare'): Promise<number>;
    placeCaret(): void;
  }
}

const painted = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const text = generatedNote();
const root = document.getElementById('root')!;
let view: EditorView | null = null;

function mountOurs(): EditorView {
  const handle = createRef<MarkdownEditorHandle>();
  flushSync(() =>
    createRoot(root).render(
      <div className="tw-note__content">
        <MarkdownEditor ref={handle} value={text} onChange={() => {}} notePath="bench/note" titleMeta={{ timeLabel: '最近修改 12:00:00' }} />
      </div>,
    ),
  );
  return handle.current!.getView()!;
}

function mountBare(): EditorView {
  return new EditorView({
    doc: text,
    parent: root,
    extensions: [history(), markdown({ base: markdownLanguage }), keymap.of([...defaultKeymap, ...historyKeymap]), EditorView.lineWrapping],
  });
}

window.runBench = async (mode) => {
  const start = performance.now();
  view = mode === 'ours' ? mountOurs() : mountBare();
  await painted();
  return performance.now() - start;
};

// The caret at the end of a paragraph in the middle of the note, in view and focused.
window.placeCaret = () => {
  const doc = view!.state.doc;
  let line = doc.lineAt(Math.floor(doc.length / 2));
  while (!line.text.endsWith('。')) {
    line = doc.line(line.number + 1);
  }
  view!.focus();
  view!.dispatch({ selection: { anchor: line.to }, effects: EditorView.scrollIntoView(line.to, { y: 'center' }) });
};
