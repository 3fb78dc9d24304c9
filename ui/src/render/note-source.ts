// The text a PDF export prints: the note's text through the window's drafts store.
import type { DraftsStore } from '../drafts';

/**
 * The note's current text. A document the store already holds first follows the disk (the
 * export flushes the drafts before, so only a clean document can change): a note changed
 * elsewhere since this window last read it is not printed as it was. A note gone from the disk
 * is refused with the core's message.
 */
export async function exportedNoteText(drafts: Pick<DraftsStore, 'documents' | 'checkExternal' | 'open'>, notePath: string): Promise<string> {
  if (drafts.documents.has(notePath)) {
    await drafts.checkExternal(notePath);
    if (drafts.documents.get(notePath)?.missing) {
      throw new Error('笔记不存在或已移到回收站');
    }
  }
  return drafts.open(notePath);
}
