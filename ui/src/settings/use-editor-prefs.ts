// The font size and page background of note pages, which follow the preferences and the
// system's light or dark choice.
import { useEffect, useState } from 'react';
import { editorFontSize, isDark, pageBackground } from './appearance';
import { PREFS_CHANGED_EVENT, readPreferences } from './window-prefs';

export interface EditorPrefs {
  /** Pixels. */
  fontSize: number;
  /** A CSS colour, or null for the theme's surface colour. */
  background: string | null;
}

const DARK_QUERY = '(prefers-color-scheme: dark)';

function readEditorPrefs(): EditorPrefs {
  const prefs = readPreferences();
  const dark = isDark(document.documentElement, window.matchMedia(DARK_QUERY).matches);
  return { fontSize: editorFontSize(prefs.fontSize), background: pageBackground(prefs.editorTheme, dark) };
}

/** The editor preferences of a note page, read at mount and on every preference or system change. */
export function useEditorPrefs(): EditorPrefs {
  const [prefs, setPrefs] = useState(readEditorPrefs);
  useEffect(() => {
    const update = () =>
      setPrefs((previous) => {
        const next = readEditorPrefs();
        return next.fontSize === previous.fontSize && next.background === previous.background ? previous : next;
      });
    const media = window.matchMedia(DARK_QUERY);
    media.addEventListener('change', update);
    window.addEventListener(PREFS_CHANGED_EVENT, update);
    update();
    return () => {
      media.removeEventListener('change', update);
      window.removeEventListener(PREFS_CHANGED_EVENT, update);
    };
  }, []);
  return prefs;
}
