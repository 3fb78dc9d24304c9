// The Markdown editor component: a CodeMirror view created once per mount, fed external texts,
// reconfigured in place when its look changes, and driven by the page through its handle.
import { history } from '@codemirror/commands';
import { ChangeSet, EditorSelection, type EditorState, type StateEffect, Text, Transaction } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { type Ref, useEffect, useImperativeHandle, useRef } from 'react';
import type { FormatCommand, FormatMarks } from '../format';
import { formatMarks, insertCallout } from '../format';
import { imageInserter, useEditorImages } from '../image';
import { changeHandlers, type TextChange } from './change-listener';
import { afterComposition } from './composition';
import { pointerHandlers } from './dom-handlers';
import { type EditorLook, editorSetup, hintSlot, previewSlot, slots, themeSlot, titleMetaSlot } from './editor-setup';
import { broadcastFormat, formatTargetOf, runFormat } from './format-dispatch';
import { externalUpdate } from './read-only';
import { selectBody } from './selection-rules';
import { slashActionHandler } from './slash-completion';
import { textDiff } from './text-diff';

export interface MarkdownEditorHandle {
  focus(): void;
  applyFormat(command: FormatCommand): void;
  /** Stores the picture for the note at `notePath` (when given) and inserts it on a line of its own. */
  insertImage(source: string, notePath: string | null, name?: string): Promise<void>;
  insertCallout(color?: string): void;
  getFormatMarks(): FormatMarks;
  getView(): EditorView | null;
  getSelection(): string;
  getCursorPos(): number;
  insertAtCursor(text: string): void;
  replaceSelection(text: string): void;
  selectAll(): void;
  /** Puts the caret at `offset` (clamped), scrolls it to the top with a 48 px margin, focuses. */
  gotoOffset(offset: number): void;
  runClipboard(action: 'copy' | 'cut' | 'paste'): Promise<void>;
}

/** The changes of a reported text since `startText`, the text the editor reported or received before. */
export type EditorEdit = Omit<TextChange, 'text'>;

export interface MarkdownEditorProps {
  /** The text to show: a string, or the text object the editor reported (kept as it is). */
  value: string | Text;
  /**
   * Called after a user change with the editor's text object (`toString()` gives the full text)
   * and the changes since the text reported or received before. Texts it reported come back as
   * `value` unchanged; anything else in `value` is shown.
   */
  onChange(text: Text, edit: EditorEdit): void;
  fontSize?: number;
  sourceMode?: boolean;
  readOnly?: boolean;
  notePath?: string | null;
  libraryRootPath?: string | null;
  titleMeta?: { timeLabel: string } | null;
  onContextMenu?: (x: number, y: number, selectedText: string) => void;
  onSlashAction?: (action: 'image') => void;
  ref?: Ref<MarkdownEditorHandle>;
}

// A string value becomes a text object once per string.
function asText(value: string | Text, cache: { value: string | Text; text: Text } | null): Text {
  if (typeof value !== 'string') {
    return value;
  }
  return cache?.value === value ? cache.text : Text.of(value.split(/\r\n?|\n/));
}

const TITLE_LINE = /^#\s/;

// The selection after an incoming text: mapped over it, except that a caret never ends inside a
// title line the text put back (the page restores a deleted title): it goes on at the body.
function caretAfterIncoming(state: EditorState, changes: ChangeSet): EditorSelection {
  const selection = state.selection.map(changes, 1);
  if (TITLE_LINE.test(state.doc.line(1).text) || !selection.main.empty) {
    return selection;
  }
  const doc = changes.apply(state.doc);
  const title = doc.line(1);
  if (!TITLE_LINE.test(title.text) || doc.lines < 2 || selection.main.head > title.to) {
    return selection;
  }
  return EditorSelection.single(doc.line(2).from);
}

function replaceMain(view: EditorView, text: string): void {
  const { from, to } = view.state.selection.main;
  view.dispatch({ changes: { from, to, insert: text }, selection: { anchor: from + text.length }, scrollIntoView: true, userEvent: 'input' });
  view.focus();
}

async function clipboard(view: EditorView, action: 'copy' | 'cut' | 'paste'): Promise<void> {
  const { from, to } = view.state.selection.main;
  try {
    if (action === 'paste') {
      replaceMain(view, await navigator.clipboard.readText());
      return;
    }
    if (from === to) {
      return;
    }
    await navigator.clipboard.writeText(view.state.sliceDoc(from, to));
    if (action === 'cut') {
      view.dispatch({ changes: { from, to }, userEvent: 'delete.cut' });
    }
  } catch {
    view.focus();
    document.execCommand(action);
  }
}

/**
 * The editor. `readOnly` is read once: the page mounts a new editor to switch between reading
 * and editing. Later `value`s replace the text (waiting for an input method's composition to end).
 */
export function MarkdownEditor(props: MarkdownEditorProps) {
  const { value, fontSize = 15, sourceMode = false, readOnly = false, titleMeta = null, ref } = props;
  const host = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  const latest = useRef(props);
  latest.current = props;
  // The last value received, and the text object it stands for.
  const received = useRef<{ value: string | Text; text: Text } | null>(null);
  if (received.current === null) {
    received.current = { value, text: asText(value, null) };
  }
  // The last text received or reported. Texts are compared by identity: the page gives back the
  // objects the editor reported, so no whole-note comparison is needed.
  const known = useRef(received.current.text);
  // The texts most recently reported through `onChange`.
  const reported = useRef<Text[]>([]);
  // Set while an incoming text is applied over no local typing: the editor then holds it exactly.
  const absorbing = useRef(false);
  const notePath = props.notePath ?? null;
  const images = useEditorImages(notePath, props.libraryRootPath ?? null, readOnly);
  const imagesRef = useRef(images);
  imagesRef.current = images;
  const look: EditorLook = { fontSize, sourceMode, readOnly, timeLabel: titleMeta?.timeLabel ?? null, imageWidget: images.imageWidget };
  const lookRef = useRef(look);
  lookRef.current = look;

  useEffect(() => {
    const handlers = [
      changeHandlers.of({
        onText({ text, changes, startText }) {
          known.current = text;
          if (absorbing.current) {
            return;
          }
          reported.current = [...reported.current.slice(-31), text];
          latest.current.onChange(text, { changes, startText });
        },
      }),
      pointerHandlers.of({ onContextMenu: (x, y, text) => latest.current.onContextMenu?.(x, y, text) }),
      slashActionHandler.of((action) => latest.current.onSlashAction?.(action)),
      imageInserter.of((view, source, name) => imagesRef.current.insert(view, source, latest.current.notePath ?? null, name)),
    ];
    const view = new EditorView({
      doc: known.current,
      extensions: editorSetup(lookRef.current, handlers),
      parent: host.current!,
    });
    viewRef.current = view;
    return () => {
      viewRef.current = null;
      view.destroy();
    };
  }, []);

  // The look the view was last configured with; the reconfiguration for a newer one, once.
  const appliedLook = useRef(look);
  const takeLookEffects = (): StateEffect<unknown>[] => {
    const current = lookRef.current;
    const applied = appliedLook.current;
    if (
      applied.fontSize === current.fontSize &&
      applied.sourceMode === current.sourceMode &&
      applied.timeLabel === current.timeLabel &&
      applied.imageWidget === current.imageWidget
    ) {
      return [];
    }
    appliedLook.current = current;
    return [
      slots.theme.reconfigure(themeSlot(current)),
      slots.preview.reconfigure(previewSlot(current)),
      slots.hint.reconfigure(hintSlot(current)),
      slots.titleMeta.reconfigure(titleMetaSlot(current)),
    ];
  };

  // A new note path starts a new history, so that undo never brings back another note's text.
  const historyPath = useRef(notePath);
  useEffect(() => {
    const view = viewRef.current;
    if (!view) {
      return;
    }
    const newNote = historyPath.current !== notePath;
    historyPath.current = notePath;
    const incoming = asText(value, received.current);
    received.current = { value, text: incoming };
    // A value the editor itself reported comes back as the page re-renders; by then the text may
    // have moved on, and applying the echo would undo the newest typing.
    if (incoming === known.current) {
      reported.current = [];
      return;
    }
    if (reported.current.includes(incoming)) {
      return;
    }
    // The change is taken against the text both sides last agreed on, and carried over any
    // typing (an input method's composition) that happened meanwhile.
    const base = known.current;
    known.current = incoming;
    reported.current = [];
    afterComposition(view, () => {
      const before = base.toString();
      const external = textDiff(before, incoming.toString());
      if (!external) {
        return;
      }
      const local = view.state.doc === base ? null : textDiff(before, view.state.doc.toString());
      const changes = ChangeSet.of(external, base.length);
      const applied = local ? changes.map(ChangeSet.of(local, base.length)) : changes;
      // Another note's text comes with that note's look (its image paths) in the same update, so
      // that no widget is ever drawn for one note with the other's paths.
      absorbing.current = local === null;
      try {
        view.dispatch({
          changes: applied,
          selection: caretAfterIncoming(view.state, applied),
          annotations: [externalUpdate.of(true), Transaction.addToHistory.of(!newNote)],
          effects: takeLookEffects(),
        });
      } finally {
        absorbing.current = false;
      }
      if (newNote) {
        view.dispatch({ effects: slots.history.reconfigure([]) });
        view.dispatch({ effects: slots.history.reconfigure(history()) });
      }
    });
  }, [value, notePath]);

  const timeLabel = titleMeta?.timeLabel ?? null;
  useEffect(() => {
    const view = viewRef.current;
    if (!view) {
      return;
    }
    afterComposition(view, () => {
      const effects = takeLookEffects();
      if (effects.length > 0) {
        view.dispatch({ effects });
      }
    });
  }, [fontSize, sourceMode, timeLabel, images.imageWidget]);

  useImperativeHandle(
    ref,
    (): MarkdownEditorHandle => {
      const withView = <T,>(run: (view: EditorView) => T, fallback: T): T => (viewRef.current ? run(viewRef.current) : fallback);
      return {
        focus: () => withView((view) => view.focus(), undefined),
        applyFormat: (command) => withView((view) => void runFormat(view, command), undefined),
        insertImage: (source, path, name) => withView((view) => imagesRef.current.insert(view, source, path, name), Promise.resolve()),
        insertCallout: (color) =>
          withView((view) => {
            if (!view.state.readOnly) {
              view.focus();
              view.dispatch({ ...insertCallout(view.state, color), userEvent: 'input' });
              broadcastFormat(view);
            }
          }, undefined),
        getFormatMarks: () => withView((view) => formatTargetOf(view)?.marks() ?? formatMarks(view.state), {}),
        getView: () => viewRef.current,
        getSelection: () => withView((view) => view.state.sliceDoc(view.state.selection.main.from, view.state.selection.main.to), ''),
        getCursorPos: () => withView((view) => view.state.selection.main.head, 0),
        insertAtCursor: (text) => withView((view) => replaceMain(view, text), undefined),
        replaceSelection: (text) => withView((view) => replaceMain(view, text), undefined),
        selectAll: () => withView((view) => void selectBody(view), undefined),
        gotoOffset: (offset) =>
          withView((view) => {
            const at = Math.max(0, Math.min(offset, view.state.doc.length));
            view.dispatch({ selection: { anchor: at }, effects: EditorView.scrollIntoView(at, { y: 'start', yMargin: 48 }) });
            view.focus();
          }, undefined),
        runClipboard: (action) => withView((view) => clipboard(view, action), Promise.resolve()),
      };
    },
    [],
  );

  return <div className="tw-editor" ref={host} />;
}
