export { NoteListPage } from './NoteListPage';
export { TrashPage } from './TrashPage';
