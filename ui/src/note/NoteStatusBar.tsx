import { useEffect, useState } from 'react';
import type { SaveStatus } from '../drafts';
import { t } from '../i18n';
import { clockTime } from './clock';

const STATUS_LABELS: Record<SaveStatus, string> = {
  saving: '保存中',
  dirty: '有未保存更改',
  error: '保存失败',
  saved: '本地已保存',
};

/** The status bar: where the note is, the clocks and the save state. */
export function NoteStatusBar({ path, status, lastSaved }: { path: string; status: SaveStatus; lastSaved: number }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 1000);
    return () => window.clearInterval(timer);
  }, []);
  const locale = document.documentElement.lang || 'zh-CN';
  return (
    <footer className="tw-note-statusbar" aria-label={t('文档信息')}>
      <span className="tw-note-statusbar__path" title={path}>
        <span className="tw-note-statusbar__label">{t('位置')}</span>
        {path.split('/').join(' / ')}
      </span>
      <span className="tw-note-statusbar__meta">
        <span>{t('当前：{0}', clockTime(now, locale))}</span>
        <span>{t('最近保存：{0}', clockTime(lastSaved, locale))}</span>
      </span>
      <span className="tw-note-statusbar__sync" role="status">
        <span className={'tw-note-statusbar__dot is-' + status} aria-hidden="true" />
        {t(STATUS_LABELS[status])}
      </span>
    </footer>
  );
}
