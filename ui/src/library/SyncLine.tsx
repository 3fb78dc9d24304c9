import { t, useLanguage } from '../i18n';
import { syncLine, useSyncStatus } from '../settings';
import { displayDate } from '../views';

/** The sync's state in the sidebar footer, while sync is on; a failure reads as an alert. */
export function SyncLine() {
  const [status] = useSyncStatus();
  const language = useLanguage();
  const line = syncLine(status, (iso) => displayDate(iso, language).text);
  if (line === null) {
    return null;
  }
  const failed = status?.lastError !== null && !status?.running;
  return (
    <div
      className={failed ? 'tw-sidebar__transfer tw-sidebar__sync tw-error' : 'tw-sidebar__transfer tw-sidebar__sync'}
      role={failed ? 'alert' : 'status'}
      title={failed ? line : undefined}
      aria-label={t('同步状态')}
    >
      {line}
    </div>
  );
}
