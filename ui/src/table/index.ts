// The table folder's door: the editable tables of the live editor, and reading a pipe table
// and its metadata comment.
export { editableTables } from './editable-tables';
export { type CellAlign, parseTable, type TableModel } from './table-model';
export { type CellMeta, readMetaComment, type TableMeta } from './table-meta';
