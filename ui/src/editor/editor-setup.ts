// The editor's extensions, in order, with the slots that the component reconfigures in place.
import { autocompletion, closeBrackets, closeBracketsKeymap } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { markdownLanguage } from '@codemirror/lang-markdown';
import { search, searchKeymap } from '@codemirror/search';
import { Compartment, type Extension } from '@codemirror/state';
import { dropCursor, EditorView, keymap } from '@codemirror/view';
import { t } from '../i18n';
import { imageEditing } from '../image';
import { editableTables } from '../table';
import { alignmentBoundaryIndex } from './alignment-blocks';
import { blankHint } from './blank-hint';
import { changeListener } from './change-listener';
import { codeFenceIndex } from './code-fences';
import { completionTrigger } from './completion-trigger';
import { compositionWatcher } from './composition';
import { domHandlers } from './dom-handlers';
import { editingKeymap } from './editing-keymap';
import { formatKeymap } from './format-keymap';
import { livePreview } from './live-preview';
import { markdownSupport } from './markdown-language';
import { mathPreview } from './math-preview';
import { liveMode } from './mode';
import { editorPhrases, interfaceLanguage } from './phrases';
import type { PreviewOptions } from './preview-builder';
import { readOnlyFilter, readOnlyMode } from './read-only';
import { titleSelectionFilter } from './selection-rules';
import { slashOptionClass, slashSource } from './slash-completion';
import { editorHighlighting, editorTheme } from './theme';
import { titleMeta } from './title-meta';

/** What the reconfigurable slots are built from. */
export interface EditorLook {
  fontSize: number;
  sourceMode: boolean;
  readOnly: boolean;
  timeLabel: string | null;
  imageWidget?: PreviewOptions['imageWidget'];
}

export const slots = {
  history: new Compartment(),
  theme: new Compartment(),
  preview: new Compartment(),
  hint: new Compartment(),
  titleMeta: new Compartment(),
};

export function themeSlot(look: EditorLook): Extension {
  return [editorTheme(look.fontSize, look.sourceMode), editorHighlighting()];
}

export function previewSlot(look: EditorLook): Extension {
  if (look.sourceMode) {
    return [];
  }
  const options = { readOnly: look.readOnly, imageWidget: look.imageWidget };
  return [liveMode.of(true), livePreview(options), mathPreview(), editableTables(options)];
}

export function hintSlot(look: EditorLook): Extension {
  return look.readOnly ? [] : blankHint();
}

export function titleMetaSlot(look: EditorLook): Extension {
  return look.sourceMode || look.timeLabel === null ? [] : titleMeta(look.timeLabel);
}

/** The whole setup; `handlers` are the facets carrying the component's callbacks. */
export function editorSetup(look: EditorLook, handlers: Extension): Extension {
  return [
    editorPhrases(interfaceLanguage()),
    readOnlyMode(look.readOnly),
    readOnlyFilter,
    slots.history.of(history()),
    dropCursor(),
    closeBrackets(),
    markdownSupport(),
    codeFenceIndex,
    alignmentBoundaryIndex,
    slots.theme.of(themeSlot(look)),
    slots.preview.of(previewSlot(look)),
    slots.hint.of(hintSlot(look)),
    slots.titleMeta.of(titleMetaSlot(look)),
    markdownLanguage.data.of({ autocomplete: slashSource }),
    autocompletion({ icons: false, optionClass: slashOptionClass, activateOnTyping: false }),
    completionTrigger,
    keymap.of(formatKeymap),
    keymap.of([...editingKeymap, ...closeBracketsKeymap, ...defaultKeymap, ...historyKeymap, ...searchKeymap]),
    search({ top: true }),
    EditorView.lineWrapping,
    EditorView.contentAttributes.of({ 'aria-label': t('笔记内容') }),
    titleSelectionFilter,
    changeListener(),
    domHandlers(),
    imageEditing(),
    compositionWatcher,
    handlers,
  ];
}
