// English for the texts whose first argument may be the number 1, where English needs the
// singular. Chinese has one form for every number.
import type { SourceText } from './main-table';

/** Source text → English singular; used instead of the main table when the first argument is 1. */
export const SINGULAR_TABLE: Readonly<Partial<Record<SourceText, string>>> = {
  '{0} 篇笔记': '{0} note',
  '已导入 {0} 篇笔记到「{1}」': 'Imported {0} note into “{1}”',
  '已完成，{0} 篇笔记 · {1}': 'Done, {0} note · {1}',
  '{0} 项 · 可恢复或彻底删除': '{0} item · Restore or delete permanently',
};
