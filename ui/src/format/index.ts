// The formatting folder's door: commands as transactions of an editor state, and the formatting state.
export { calloutColor, DEFAULT_CALLOUT_COLOR, insertCallout, type InsertKind, tableTemplate } from './insert';
export { type FormatCommand, formatCommand, inPlainQuote } from './format-command';
export { type FormatMarks, formatMarks } from './format-state';
export { toggleList } from './lists';
export { setAlignment } from './align';
export { blockPrefixLength, isEscaped } from './text-rules';
export { stripFormatting } from './strip';
