// What the preferences do to the page: the window appearance and font size on the document
// root, and the font size and page background of note pages.
import type { Appearance, EditorTheme } from './prefs';

/** What is changed on the document root. */
export interface StyledRoot {
  setAttribute(name: string, value: string): void;
  removeAttribute(name: string): void;
  getAttribute(name: string): string | null;
  style: { setProperty(name: string, value: string): void };
}

/** The smallest font size of the editor, whatever the interface's size. */
const EDITOR_FONT_SIZE_MIN = 15;

const PAGE_BACKGROUNDS: Readonly<Record<Exclude<EditorTheme, 'system'>, { light: string; dark: string }>> = {
  parchment: { light: '#fdf7ed', dark: '#2e2920' },
  cool: { light: '#f2f7fc', dark: '#1f242e' },
  highContrast: { light: '#ffffff', dark: '#000000' },
};

/** Forces light or dark through `data-theme`, or leaves it to the system; sets the font-size properties. */
export function applyAppearance(root: StyledRoot, appearance: Appearance, fontSize: number): void {
  if (appearance === 'system') {
    root.removeAttribute('data-theme');
  } else {
    root.setAttribute('data-theme', appearance);
  }
  root.style.setProperty('--tw-ui-font-size', `${fontSize}px`);
  root.style.setProperty('--tw-editor-font-size', `${fontSize}px`);
}

/** Whether the page shows dark: forced dark, or no forced theme while the system prefers dark. */
export function isDark(root: Pick<StyledRoot, 'getAttribute'>, systemPrefersDark: boolean): boolean {
  const forced = root.getAttribute('data-theme');
  return forced === 'dark' || (forced === null && systemPrefersDark);
}

/** The note page's background for an editor theme; null keeps the theme's surface colour. */
export function pageBackground(theme: EditorTheme, dark: boolean): string | null {
  if (theme === 'system') {
    return null;
  }
  const colours = PAGE_BACKGROUNDS[theme];
  return dark ? colours.dark : colours.light;
}

/** The editor's font size for an interface font size. */
export function editorFontSize(interfaceFontSize: number): number {
  return Math.max(EDITOR_FONT_SIZE_MIN, interfaceFontSize);
}
