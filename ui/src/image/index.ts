// The image folder's door: the editor's image extensions and widget, and the insert-image dialog.
export { imageEditing } from './image-editing';
export { type ImageInsert, imageInserter } from './image-inserter';
export { InsertImageDialog, type InsertImageDialogProps } from './InsertImageDialog';
export { type EditorImages, useEditorImages } from './use-editor-images';
