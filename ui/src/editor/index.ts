// The editor folder's door: the Markdown editor component and its handle.
export { MarkdownEditor, type MarkdownEditorHandle, type MarkdownEditorProps } from './MarkdownEditor';
export { FORMAT_CHANGED_EVENT } from './format-dispatch';
export { markdownSupport } from './markdown-language';
