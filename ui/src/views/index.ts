// The views folder's door: the note list and trash pages, the search results, the version
// history panel, and the transfer runner with the note page's parts of it.
export { exportMenuItem } from './export-menu';
export { NoteListPage } from './NoteListPage';
export { NoteTransferLine } from './NoteTransferLine';
export { SearchResults } from './SearchResults';
export type { TransferOperation, TransferState, TransferTarget } from './transfer-runner';
export { TrashPage } from './TrashPage';
export { type TransferRunnerView, useTransferRunner } from './use-transfer-runner';
export { VersionHistoryPanel, type VersionHistoryPanelProps } from './VersionHistoryPanel';
export { displayDate } from './display-date';
