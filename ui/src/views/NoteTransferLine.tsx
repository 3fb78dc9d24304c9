import { t } from '../i18n';
import type { TransferState } from './transfer-runner';

/** The note page's transfer status line `tw-note-transfer`: progress, then the message or error. */
export function NoteTransferLine({ transfer }: { transfer: TransferState }) {
  if (transfer.error) {
    return (
      <div className="tw-note-transfer is-error" role="alert">
        {transfer.error}
      </div>
    );
  }
  const text = transfer.busy ? t('处理中…') : transfer.message;
  // The status region stays in place while empty, so that screen readers announce what fills it.
  return (
    <div className={text ? 'tw-note-transfer' : undefined} role="status">
      {text}
    </div>
  );
}
