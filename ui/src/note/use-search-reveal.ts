// The note page's side of a search hit: while the page is active it takes a pending hit for its
// note and puts the caret at the start of the hit's line on the next frame.
import type { Text } from '@codemirror/state';
import { type RefObject, useEffect } from 'react';
import type { MarkdownEditorHandle } from '../editor';
import { lineStartOffset, REVEAL_SEARCH_EVENT, takePendingReveal } from './search-reveal';

/** Checks when the page becomes active and on every reveal event. */
export function useSearchReveal(editor: RefObject<MarkdownEditorHandle | null>, path: string | null, text: () => Text | null, active: boolean): void {
  useEffect(() => {
    if (!active || path === null) {
      return;
    }
    let frame = 0;
    const check = () => {
      const reveal = takePendingReveal(path);
      if (reveal) {
        cancelAnimationFrame(frame);
        frame = requestAnimationFrame(() => editor.current?.gotoOffset(lineStartOffset(text()?.toString() ?? '', reveal.line)));
      }
    };
    check();
    window.addEventListener(REVEAL_SEARCH_EVENT, check);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener(REVEAL_SEARCH_EVENT, check);
    };
  }, [editor, path, text, active]);
}
