// The editor's image extensions that do not depend on the note: dropped and pasted image files,
// and the selection state of drawn images.
import type { Extension } from '@codemirror/state';
import { imageFileInput } from './image-file-input';
import { imageSelectionMarks } from './image-selection';

export function imageEditing(): Extension {
  return [imageFileInput, imageSelectionMarks];
}
