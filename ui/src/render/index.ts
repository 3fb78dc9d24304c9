// The render folder's door: image URL resolution and crop display, shared by the editor's image
// widget and the static renderer.
export { type CropLayout, type CropRect, applyCropDisplay, cropLayout } from './crop-display';
export { cleanDestination, fileUrlToPath, imageFilePath, isAbsolutePath, isNoteRelative, resolveImageUrl } from './image-url';
