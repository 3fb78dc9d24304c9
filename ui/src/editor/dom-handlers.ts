// Pointer rules: links open in reading mode, a click far below the text continues it, and the
// context menu goes to the page with the selected text.
import { syntaxTree } from '@codemirror/language';
import { type Extension, Facet } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { t } from '../i18n';
import { openUrl } from '../shell/bridge';
import { broadcastFormat, setFormatTarget } from './format-dispatch';

export interface PointerHandlers {
  onContextMenu?: ((x: number, y: number, selectedText: string) => void) | undefined;
}

export const pointerHandlers = Facet.define<PointerHandlers, PointerHandlers>({
  combine: (values) => values[values.length - 1] ?? {},
});

const OPENABLE = /^(?:https?:|mailto:)/i;
const INTERACTIVE = 'button, input, textarea, select, a, table, img, .cm-lp-link';

/** The URL of the link or autolink at a position, without angle brackets. */
export function linkUrlAt(state: EditorView['state'], pos: number): string | null {
  for (let node = syntaxTree(state).resolveInner(pos, 1); node; node = node.parent!) {
    if (node.name === 'Link' || node.name === 'Autolink') {
      const url = node.getChild('URL');
      return url ? state.sliceDoc(url.from, url.to).replace(/^<|>$/g, '') : null;
    }
    if (node.name === 'URL') {
      return state.sliceDoc(node.from, node.to);
    }
    if (!node.parent) {
      return null;
    }
  }
  return null;
}

/** Opens the web or mail link under the pointer with the system handler; true when there was one. */
export function openLink(view: EditorView, event: MouseEvent): boolean {
  const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
  const url = pos === null ? null : linkUrlAt(view.state, pos);
  if (!url || !OPENABLE.test(url)) {
    return false;
  }
  event.preventDefault();
  openUrl(url).catch((error: unknown) => window.alert(t('无法打开链接：{0}', error instanceof Error ? error.message : String(error))));
  return true;
}

/** A plain click well below the last line puts the caret at the end, adding a line break when needed. */
function continueBelow(view: EditorView, event: MouseEvent): boolean {
  if (event.button !== 0 || event.detail > 1 || event.shiftKey || event.ctrlKey || event.metaKey || event.altKey) {
    return false;
  }
  const target = event.target as Element | null;
  if (!target || !view.scrollDOM.contains(target) || target.closest(INTERACTIVE)) {
    return false;
  }
  const lastLine = view.lineBlockAt(view.state.doc.length);
  const bottom = view.documentTop + lastLine.bottom;
  if (event.clientY <= bottom + 12) {
    return false;
  }
  event.preventDefault();
  const doc = view.state.doc;
  const endsWithBreak = doc.length > 0 && doc.sliceString(doc.length - 1) === '\n';
  const end = doc.length + (endsWithBreak ? 0 : 1);
  view.dispatch({
    changes: endsWithBreak ? [] : { from: doc.length, insert: '\n' },
    selection: { anchor: end },
    effects: EditorView.scrollIntoView(end, { y: 'center', yMargin: 80 }),
    userEvent: 'select.pointer',
  });
  view.focus();
  return true;
}

export function domHandlers(): Extension {
  return EditorView.domEventHandlers({
    mousedown(event, view) {
      if (view.state.readOnly) {
        return false;
      }
      // Presses inside a table widget never get here (the widget keeps its events): this one is
      // outside, so the editor is the formatting target again.
      setFormatTarget(view, null);
      broadcastFormat(view);
      return continueBelow(view, event);
    },
    click(event, view) {
      return view.state.readOnly && event.button === 0 ? openLink(view, event) : false;
    },
    contextmenu(event, view) {
      const handlers = view.state.facet(pointerHandlers);
      if (!handlers.onContextMenu) {
        return false;
      }
      event.preventDefault();
      const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
      const main = view.state.selection.main;
      if (pos !== null && (main.empty || pos < main.from || pos > main.to)) {
        view.dispatch({ selection: { anchor: pos }, userEvent: 'select.pointer' });
      }
      const selection = view.state.selection.main;
      handlers.onContextMenu(event.clientX, event.clientY, view.state.sliceDoc(selection.from, selection.to));
      return true;
    },
  });
}
