// How a stored icon value becomes something to draw: a picture address, or an icon of the set.
import { findLibraryIcon } from './library-icons';
import type { LibraryIconDef } from './library-icons';

// Ids written by other tools or older versions.
const ALIASES: ReadonlyMap<string, string> = new Map(
  Object.entries({
    'folder.fill': 'folder',
    'folder.badge.plus': 'folder-blue',
    'book.fill': 'book',
    'book.closed': 'book',
    doc: 'document',
    'doc.text': 'document',
    'doc.fill': 'document',
    'document-text': 'document',
    info: 'document',
    'star.fill': 'star',
    check: 'star',
    'heart.fill': 'heart',
    'lightbulb.fill': 'lightbulb',
    'light-bulb': 'lightbulb',
    idea: 'lightbulb',
    warn: 'flame',
    mappin: 'pin',
  }),
);

/** Fallbacks by what the icon decorates. */
export const NOTEBOOK_ICON_FALLBACK = 'folder';
export const NOTE_ICON_FALLBACK = 'document';
export const CALLOUT_ICON_FALLBACK = 'lightbulb';

const PICTURE_PREFIXES = ['data:', 'blob:', 'http:', 'https:', 'file:'];

/**
 * True when the value is the address of a picture to show as an image. A value holding SVG
 * markup in clear is never a picture: it would have to be inlined, and inlined markup can run script.
 */
export function isPictureIcon(value: string | null | undefined): value is string {
  if (!value || value.includes('<svg')) {
    return false;
  }
  return PICTURE_PREFIXES.some((prefix) => value.startsWith(prefix));
}

/**
 * The icon of the set a stored value stands for: itself, its alias target, or `fallback` for no
 * value and anything unknown. An unknown fallback gives the document icon.
 */
export function resolveLibraryIcon(value: string | null | undefined, fallback: string = NOTE_ICON_FALLBACK): LibraryIconDef {
  const id = value ? (findLibraryIcon(value) ? value : ALIASES.get(value)) : undefined;
  return (
    (id !== undefined ? findLibraryIcon(id) : undefined) ??
    findLibraryIcon(fallback) ??
    (findLibraryIcon(NOTE_ICON_FALLBACK) as LibraryIconDef)
  );
}
