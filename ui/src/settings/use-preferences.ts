import { useWindowEventValue } from './use-window-event';
import { PREFS_CHANGED_EVENT, type Preferences, readPreferences } from './window-prefs';

const samePreferences = (a: Preferences, b: Preferences) =>
  a.appearance === b.appearance && a.fontSize === b.fontSize && a.editorTheme === b.editorTheme && a.menuBarIcon === b.menuBarIcon;

/** The stored preferences; follows every `tw-prefs-changed`. */
export function usePreferences(): Preferences {
  return useWindowEventValue(readPreferences, PREFS_CHANGED_EVENT, samePreferences);
}
