// The editor's theme: sizes and spacing from the component's properties; colours come from the
// style sheet's variables, which follow the page's light or dark theme.
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { tags } from '@lezer/highlight';

const MONOSPACE = 'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, monospace';

export function editorTheme(fontSize: number, sourceMode: boolean): Extension {
  return EditorView.theme({
    '&': {
      fontSize: `${fontSize}px`,
      height: '100%',
    },
    '.cm-scroller': {
      fontFamily: sourceMode ? MONOSPACE : 'var(--tw-font-ui, var(--tw-font))',
      lineHeight: '1.84',
    },
    '.cm-content': {
      maxWidth: 'var(--tw-note-content-max-width, 920px)',
      margin: '0 auto',
      padding: '18px var(--tw-note-gutter, 22px) max(22vh, 120px)',
      minHeight: 'calc(100% + 22vh)',
      boxSizing: 'border-box',
      width: '100%',
    },
  });
}

/** Token colours; each variable holds a light and a dark value. */
const highlightStyle = HighlightStyle.define([
  { tag: [tags.keyword, tags.operator, tags.operatorKeyword, tags.controlKeyword, tags.modifier], color: 'var(--tw-syntax-keyword)' },
  { tag: [tags.string, tags.special(tags.string), tags.regexp], color: 'var(--tw-syntax-string)' },
  { tag: [tags.number, tags.bool, tags.atom, tags.literal, tags.propertyName, tags.null], color: 'var(--tw-syntax-number)' },
  { tag: [tags.function(tags.variableName), tags.function(tags.propertyName)], color: 'var(--tw-syntax-function)' },
  {
    tag: [tags.variableName, tags.typeName, tags.className, tags.namespace, tags.definition(tags.variableName)],
    color: 'var(--tw-syntax-variable)',
  },
  { tag: [tags.punctuation, tags.bracket, tags.separator], color: 'var(--tw-syntax-punctuation)' },
  { tag: [tags.comment, tags.meta], color: 'var(--tw-syntax-comment)', fontStyle: 'italic' },
  { tag: tags.invalid, color: 'var(--tw-syntax-invalid)' },
  { tag: [tags.link, tags.url], color: '#007aff' },
  { tag: tags.heading, fontWeight: 'bold' },
  { tag: tags.heading1, fontSize: '1.35em' },
  { tag: tags.heading2, fontSize: '1.2em' },
  { tag: tags.heading3, fontSize: '1.1em' },
  { tag: tags.emphasis, fontStyle: 'italic' },
  { tag: tags.strong, fontWeight: 'bold' },
  { tag: tags.strikethrough, textDecoration: 'line-through' },
]);

export function editorHighlighting(): Extension {
  return syntaxHighlighting(highlightStyle);
}
