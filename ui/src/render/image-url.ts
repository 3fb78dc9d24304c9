// Image URL resolution: an image destination as written in a note becomes an address the web
// view can load. Relative destinations are relative to the note's package directory.
import { convertFileSrc } from '../shell/bridge';

// Loadable as they are: web and inline addresses, the asset scheme, the shell's own schemes.
const LOADABLE = /^(?:https?:|data:|blob:|asset:|twe:|twe-asset:|\/\/)/i;
const DRIVE_PATH = /^[A-Za-z]:[\\/]/;
const SLASHED_DRIVE = /^\/[A-Za-z]:/;

/** Trims, strips one pair of enclosing angle brackets and unescapes `\(` and `\)`. */
export function cleanDestination(destination: string): string {
  let text = destination.trim();
  if (text.length >= 2 && text.startsWith('<') && text.endsWith('>')) {
    text = text.slice(1, -1);
  }
  return text.replace(/\\([()])/g, '$1');
}

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * The local path of a `file:` URL: percent-decoded; a host other than `localhost` gives a UNC
 * path, and `/C:/…` a drive path, both with backslashes. Null for anything but a `file:` URL.
 */
export function fileUrlToPath(url: string): string | null {
  const match = /^file:(?:\/\/([^/?#]*))?([^?#]*)/i.exec(url.trim());
  if (!match) {
    return null;
  }
  const host = match[1] ?? '';
  const path = decoded(match[2] ?? '');
  if (host !== '' && host.toLowerCase() !== 'localhost') {
    return '\\\\' + host + path.replace(/\//g, '\\');
  }
  if (SLASHED_DRIVE.test(path)) {
    return path.slice(1).replace(/\//g, '\\');
  }
  return path;
}

/** Whether a local path is absolute: a drive letter with a separator, a leading `\\` or `/`. */
export function isAbsolutePath(path: string): boolean {
  return DRIVE_PATH.test(path) || path.startsWith('\\\\') || path.startsWith('/');
}

/**
 * The local file a destination names, or null when the destination is loadable as it is.
 * A relative path joins the notebooks root, the note path and itself; it is kept as written
 * when the root or the note path is missing.
 */
export function imageFilePath(destination: string, notePath: string | null, notebooksRoot: string | null): string | null {
  const cleaned = cleanDestination(destination);
  if (LOADABLE.test(cleaned)) {
    return null;
  }
  const path = fileUrlToPath(cleaned) ?? cleaned;
  if (isAbsolutePath(path) || !notebooksRoot || !notePath) {
    return path;
  }
  return notebooksRoot.replace(/[\\/]+$/, '') + '/' + notePath + '/' + path;
}

/** Whether a destination is a path relative to the note, which needs the notebooks root. */
export function isNoteRelative(destination: string): boolean {
  const path = imageFilePath(destination, null, null);
  return path !== null && !isAbsolutePath(path);
}

/**
 * The address the web view loads for an image destination of the note at `notePath`. Callers
 * without a notebooks root pass the command client's cached one; local files go through the
 * host's asset URL (`toAssetUrl`, the bridge's by default).
 */
export function resolveImageUrl(
  destination: string,
  notePath: string | null,
  notebooksRoot: string | null,
  toAssetUrl: (path: string) => string = convertFileSrc,
): string {
  const path = imageFilePath(destination, notePath, notebooksRoot);
  return path === null ? cleanDestination(destination) : toAssetUrl(path);
}
