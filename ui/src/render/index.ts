// The render folder's door: image URL resolution and crop display, shared by the editor's image
// widget and the static renderer, and the PDF export of a note (loaded on first use).
export { type CropLayout, type CropRect, applyCropDisplay, cropLayout } from './crop-display';
export { cleanDestination, fileUrlToPath, imageFilePath, isAbsolutePath, isNoteRelative, resolveImageUrl } from './image-url';
export { exportNotePdf, type PdfExportResult, preparePdfDocument } from './pdf-on-demand';
