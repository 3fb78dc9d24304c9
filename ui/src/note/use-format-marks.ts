// The formatting state the toolbar shows: read from the editor when the toolbar mounts, then
// again after every formatting broadcast and selection change (at most once per frame).
import { type RefObject, useEffect, useState } from 'react';
import { FORMAT_CHANGED_EVENT, type MarkdownEditorHandle } from '../editor';
import type { FormatMarks } from '../format';

const KEYS = ['bold', 'italic', 'strike', 'underline', 'highlight', 'color', 'align', 'heading'] as const;

function sameMarks(a: FormatMarks, b: FormatMarks): boolean {
  return KEYS.every((key) => a[key] === b[key]);
}

/**
 * The state at this page's editor selection. Broadcasts come from any editor of the window, so
 * the state is always read back from this page's own editor.
 */
export function useFormatMarks(editor: RefObject<MarkdownEditorHandle | null>, active: boolean): FormatMarks {
  const [marks, setMarks] = useState<FormatMarks>({});
  useEffect(() => {
    if (!active) {
      return;
    }
    let frame = 0;
    const read = () => {
      let next: FormatMarks;
      try {
        next = editor.current?.getFormatMarks() ?? {};
      } catch (error) {
        // The editor logs its own state-query failures; the toolbar then shows nothing active.
        console.error('[toolbar] format state failed', error);
        next = {};
      }
      setMarks((previous) => (sameMarks(previous, next) ? previous : next));
    };
    const schedule = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(read);
    };
    read();
    window.addEventListener(FORMAT_CHANGED_EVENT, schedule);
    document.addEventListener('selectionchange', schedule);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener(FORMAT_CHANGED_EVENT, schedule);
      document.removeEventListener('selectionchange', schedule);
    };
  }, [editor, active]);
  return marks;
}
