// The editor's own shortcuts: select-all for the body and the inline formats.
import type { Command, KeyBinding } from '@codemirror/view';
import type { FormatCommand } from '../format';
import { runFormat } from './format-dispatch';
import { selectBody } from './selection-rules';

const format =
  (command: FormatCommand): Command =>
  (view) =>
    runFormat(view, command);

export const formatKeymap: readonly KeyBinding[] = [
  { key: 'Mod-a', run: selectBody },
  { key: 'Mod-b', run: format({ type: 'bold' }) },
  { key: 'Mod-i', run: format({ type: 'italic' }) },
  { key: 'Mod-u', run: format({ type: 'underline' }) },
  { key: 'Mod-Shift-x', run: format({ type: 'strike' }) },
  { key: 'Alt-Shift-5', run: format({ type: 'strike' }) },
];
