// What the editor component needs for images: the widget factory for its live preview (with the
// note path and the notebooks root) and the insertion of images through the core.
import type { WidgetType } from '@codemirror/view';
import { useEffect, useMemo, useState } from 'react';
import type { ImageSource } from '../editor/preview-builder';
import type { Client } from '../shell/client';
import type { ImageInsert } from './image-inserter';
import { imageWidgetFactory } from './image-widget';
import { type ImageAssets, insertImage } from './insert-image';

let windowClient: Promise<Client> | null = null;

// The window's command client, loaded on first use: its store needs the host, which keeps this
// folder importable where there is none.
function loadClient(): Promise<Client> {
  windowClient ??= import('../shell/app-store').then((store) => store.client);
  return windowClient;
}

export interface EditorImages {
  imageWidget: (image: ImageSource) => WidgetType | null;
  /** Inserts an image for the note at `notePath` (null: the source is written as it is). */
  insert(view: Parameters<ImageInsert>[0], source: string, notePath: string | null, name?: string): Promise<void>;
}

/**
 * The images of an editor on the note at `notePath`. Without a notebooks root from the caller,
 * the command client's cached one is used, or fetched once.
 */
export function useEditorImages(notePath: string | null, libraryRootPath: string | null, readOnly: boolean): EditorImages {
  const [fetched, setFetched] = useState<string | null>(null);
  const [pending, setPending] = useState(libraryRootPath === null);

  useEffect(() => {
    if (!pending) {
      return;
    }
    let live = true;
    loadClient()
      .then((client) => client.cachedLibraryRoot() ?? client.libraryRootPath())
      .then(
        (root) => live && setFetched(root),
        () => undefined,
      )
      .finally(() => live && setPending(false));
    return () => {
      live = false;
    };
  }, [pending]);

  const notebooksRoot = libraryRootPath ?? fetched;
  const rootPending = notebooksRoot === null && pending;
  const imageWidget = useMemo(
    () => imageWidgetFactory({ notePath, notebooksRoot, rootPending, readOnly }),
    [notePath, notebooksRoot, rootPending, readOnly],
  );
  const assets = useMemo<ImageAssets>(
    () => ({
      async notebooksRoot() {
        const root = await (await loadClient()).libraryRootPath();
        setFetched(root);
        return root;
      },
      storeNoteAsset: async (path, source) => (await loadClient()).storeNoteAsset(path, source),
    }),
    [],
  );
  return useMemo(
    () => ({ imageWidget, insert: (view, source, path, name) => insertImage(view, source, path, name, assets) }),
    [imageWidget, assets],
  );
}
