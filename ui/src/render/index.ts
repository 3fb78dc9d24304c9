// The render folder's door: image URL resolution, the alt-text format and crop display, shared by
// the editor's image widget and the static renderer, and the PDF export of a note (loaded on first use).
export { DEFAULT_IMAGE_LABEL, type ImageAlt, imageLabel, MIN_IMAGE_WIDTH, readImageAlt, writeImageAlt } from './alt-text';
export { type CropLayout, type CropRect, applyCropDisplay, cropLayout } from './crop-display';
export { cleanDestination, fileUrlToPath, imageFilePath, isAbsolutePath, isNoteRelative, resolveImageUrl } from './image-url';
export { exportNotePdf, type PdfExportResult, preparePdfDocument } from './pdf-on-demand';
