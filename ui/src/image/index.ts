// The image folder's door: the alt-text format, the editor's image extensions and widget, and
// the insert-image dialog.
export { DEFAULT_IMAGE_LABEL, type ImageAlt, imageLabel, readImageAlt, writeImageAlt } from './alt-text';
export { imageEditing } from './image-editing';
export { type ImageInsert, imageInserter } from './image-inserter';
export { InsertImageDialog, type InsertImageDialogProps } from './InsertImageDialog';
export { type EditorImages, useEditorImages } from './use-editor-images';
