// Image files dropped on or pasted into the editor are inserted as images. The desktop web view
// gives files dropped from the desktop only as a `file:` URI list, and pasted pictures not at all:
// those come from the URI list and from the host's clipboard.
import { EditorView } from '@codemirror/view';
import { t, translateError } from '../i18n';
import { fileUrlToPath } from '../render';
import { clipboardImage } from '../shell/bridge';
import { fileStem, hasImageExtension, MAX_IMAGE_BYTES, readAsDataUrl } from './image-files';
import { type ImageInsert, imageInserter } from './image-inserter';

/** The first `file:` URI of a URI list that names a picture by its extension. */
export function imageFileUri(uriList: string): string | null {
  for (const line of uriList.split(/\r?\n/)) {
    const uri = line.trim();
    if (uri !== '' && !uri.startsWith('#') && /^file:/i.test(uri) && hasImageExtension(fileUrlToPath(uri) ?? '')) {
      return uri;
    }
  }
  return null;
}

function firstImageFile(data: DataTransfer): File | null {
  return [...data.files].find((file) => file.type.startsWith('image/')) ?? null;
}

async function insertFile(view: EditorView, insert: ImageInsert, file: File): Promise<void> {
  if (file.size > MAX_IMAGE_BYTES) {
    throw new Error('图片不能超过 20MB');
  }
  await insert(view, await readAsDataUrl(file, '无法读取图片文件'), fileStem(file.name) || undefined);
}

function report(run: Promise<void>): void {
  run.catch((error: unknown) => window.alert(t('插入图片失败：{0}', translateError(error))));
}

/** Dropped and pasted image files. */
export const imageFileInput = EditorView.domEventHandlers({
  dragover(event, view) {
    const data = event.dataTransfer;
    if (view.state.readOnly || !data) {
      return false;
    }
    const image = [...data.items].some((item) => item.kind === 'file' && item.type.startsWith('image/'));
    if (!image && !data.types.includes('text/uri-list')) {
      return false;
    }
    event.preventDefault();
    data.dropEffect = 'copy';
    return true;
  },
  drop(event, view) {
    const data = event.dataTransfer;
    const insert = view.state.facet(imageInserter);
    if (view.state.readOnly || !data || !insert) {
      return false;
    }
    const file = firstImageFile(data);
    const uri = file ? null : imageFileUri(data.getData('text/uri-list'));
    if (!file && !uri) {
      return false;
    }
    event.preventDefault();
    const at = view.posAtCoords({ x: event.clientX, y: event.clientY });
    if (at !== null) {
      view.dispatch({ selection: { anchor: at }, userEvent: 'select.pointer' });
    }
    view.focus();
    report(file ? insertFile(view, insert, file) : insert(view, uri!, fileStem(fileUrlToPath(uri!) ?? '') || undefined));
    return true;
  },
  paste(event, view) {
    const data = event.clipboardData;
    const insert = view.state.facet(imageInserter);
    if (view.state.readOnly || !data || !insert) {
      return false;
    }
    const file = firstImageFile(data);
    if (file) {
      event.preventDefault();
      report(insertFile(view, insert, file));
      return true;
    }
    if (data.files.length > 0 || data.getData('text/plain') !== '' || data.getData('text/uri-list') !== '') {
      return false;
    }
    // Nothing the page can read: the picture, if any, is on the system clipboard.
    event.preventDefault();
    report(
      clipboardImage().then((url) => {
        if (url !== null) {
          return insert(view, url);
        }
      }),
    );
    return true;
  },
});
