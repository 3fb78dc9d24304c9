import { useState } from 'react';
import { t } from '../i18n';
import { ContextMenu } from '../shell/ContextMenu';
import { Icon } from '../shell/Icon';
import type { ImportKind } from '../library';
import { useTransferRunner } from './use-transfer-runner';

/** A notebook page's footer: the import status and the "Import" button with its two choices. */
export function NotebookImport({ notebookPath }: { notebookPath: string }) {
  const transfer = useTransferRunner();
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const start = (kind: ImportKind) => transfer.run(kind, { notebookPath });

  let status = null;
  if (transfer.busy) {
    status = <span>{t('正在导入到「{0}」…', notebookPath)}</span>;
  } else if (transfer.error) {
    status = (
      <span className="tw-error" role="alert">
        {transfer.error}
      </span>
    );
  } else if (transfer.message) {
    status = <span>{transfer.message}</span>;
  }

  return (
    <footer className="twe-notebook-footer">
      <div className="twe-notebook-import-status" role="status">
        {status}
      </div>
      <button
        type="button"
        className="tw-toolbar-btn twe-notebook-import"
        title={t('导入 Markdown 到「{0}」', notebookPath)}
        disabled={transfer.busy}
        aria-haspopup="menu"
        aria-expanded={menuAt !== null}
        onClick={(event) => {
          const rect = event.currentTarget.getBoundingClientRect();
          setMenuAt({ x: rect.left, y: rect.bottom + 4 });
        }}
      >
        <Icon name="upload" size={15} />
        <span>{transfer.busy ? t('导入中…') : t('导入')}</span>
      </button>
      {menuAt && (
        <ContextMenu
          x={menuAt.x}
          y={menuAt.y}
          onClose={() => setMenuAt(null)}
          items={[
            {
              id: 'import-files',
              label: t('Markdown 文件…'),
              description: t('选择一个或多个文件，导入当前笔记本'),
              onSelect: () => start('files'),
            },
            {
              id: 'import-folder',
              label: t('文件夹中的 Markdown…'),
              description: t('批量导入，并保留子文件夹层级'),
              onSelect: () => start('folder'),
            },
          ]}
        />
      )}
    </footer>
  );
}
