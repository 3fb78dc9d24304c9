// The library folder's door: the sidebar, and the library icons other views draw.
export { Sidebar } from './Sidebar';
export type { SidebarBrand, SidebarProps, SidebarTransferStatus } from './Sidebar';
export type { ImportKind } from './library-menus';
export { LibraryIcon } from './LibraryIcon';
export type { LibraryIconProps } from './LibraryIcon';
export { LIBRARY_ICONS, findLibraryIcon, libraryIconLabel } from './library-icons';
export type { LibraryIconDef, LibraryIconGroup } from './library-icons';
export {
  CALLOUT_ICON_FALLBACK,
  NOTE_ICON_FALLBACK,
  NOTEBOOK_ICON_FALLBACK,
  isPictureIcon,
  resolveLibraryIcon,
} from './icon-resolve';
