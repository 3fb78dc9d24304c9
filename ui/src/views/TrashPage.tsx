import { t } from '../i18n';
import { useApp } from '../shell/app-store';

/** The trash page; restoring and deleting items arrive with the trash view. */
export function TrashPage() {
  const count = useApp((state) => state.trashCount);
  return (
    <section className="twe-page-placeholder">
      <h1>{t('回收站')}</h1>
      <p>{t('{0} 项 · 可恢复或彻底删除', count)}</p>
    </section>
  );
}
