import { t } from '../i18n';

/** The transfer runner's side of the settings page. */
export interface SettingsTransfer {
  run(operation: 'backup' | 'restore'): void;
  busy: boolean;
  /** The result message, already translated. */
  message: string | null;
  /** The failure, already translated. */
  error: string | null;
}

/** Backup and restore; without a runner only the import hint is shown. */
export function TransferSection({ transfer }: { transfer: SettingsTransfer | undefined }) {
  return (
    <section className="twe-settings__section">
      <h2 className="twe-settings__heading">{t('备份与恢复')}</h2>
      <p className="twe-settings__hint">{t('导入 Markdown：先打开目标笔记本，再点击右下角的“导入”。')}</p>
      {transfer && (
        <>
          <div className="twe-transfer-actions">
            <button type="button" className="tw-toolbar-btn" disabled={transfer.busy} onClick={() => transfer.run('backup')}>
              {t('备份笔记库')}
            </button>
            <button type="button" className="tw-toolbar-btn" disabled={transfer.busy} onClick={() => transfer.run('restore')}>
              {t('恢复备份')}
            </button>
          </div>
          {transfer.busy && <p className="twe-settings__hint">{t('处理中…')}</p>}
          {transfer.message && <p className="twe-transfer-result">{transfer.message}</p>}
          {transfer.error && (
            <p className="tw-error" role="alert">
              {transfer.error}
            </p>
          )}
        </>
      )}
    </section>
  );
}
