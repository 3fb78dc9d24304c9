// The note page's "Export" entry: the note as a Markdown folder or as a PDF, through the page's
// transfer runner.
import { t } from '../i18n';
import type { MenuItem } from '../shell/ContextMenu';
import type { TransferRunnerView } from './use-transfer-runner';

/** The "导出" menu entry for the note at `notePath`; disabled while the runner is busy. */
export function exportMenuItem(transfer: Pick<TransferRunnerView, 'busy' | 'run'>, notePath: string | null): MenuItem {
  return {
    id: 'export',
    label: t('导出'),
    disabled: transfer.busy || notePath === null,
    submenu: [
      {
        id: 'export-markdown',
        label: t('当前笔记（Markdown）…'),
        description: t('保存正文和图片到文件夹，可继续编辑'),
        onSelect: () => transfer.run('export-note', { notePath }),
      },
      {
        id: 'export-pdf',
        label: t('当前笔记（PDF）…'),
        description: t('保存排版后的文档，适合分享和打印'),
        onSelect: () => transfer.run('pdf', { notePath }),
      },
    ],
  };
}
