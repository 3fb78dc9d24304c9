// The settings folder's one door: the settings page, the preferences and identity other views
// follow, and the start-up step that applies the appearance before the first render.
export type { Appearance, EditorTheme } from './prefs';
export type { Brand } from './brand';
export { SettingsPage } from './SettingsPage';
export type { SettingsTransfer } from './TransferSection';
export { logoSource, useBrand, useSidebarBrand } from './use-brand';
export { type EditorPrefs, useEditorPrefs } from './use-editor-prefs';
export { BRAND_CHANGED_EVENT, PREFS_CHANGED_EVENT, startPreferences } from './window-prefs';
export { startWindowAutoSync } from './start-auto-sync';
export { syncLine } from './sync-status';
export { useSyncStatus } from './use-sync-status';
