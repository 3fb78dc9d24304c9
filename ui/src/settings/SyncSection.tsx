import { type FormEvent, useEffect, useId, useState } from 'react';
import { t, translateError, useLanguage } from '../i18n';
import { client } from '../shell/app-store';
import { displayDate } from '../views';
import { syncLine } from './sync-status';
import { useSyncStatus } from './use-sync-status';

/** The remote, the automatic interval, "sync now" and the state of the last sync. */
export function SyncSection() {
  const [status, setStatus] = useSyncStatus();
  const [remote, setRemote] = useState('');
  const [minutes, setMinutes] = useState('0');
  const [token, setToken] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const remoteId = useId();
  const minutesId = useId();
  const tokenId = useId();

  // The stored settings fill the fields once they arrive, and again when they change elsewhere.
  const storedRemote = status?.remote;
  const storedMinutes = status?.autoMinutes;
  useEffect(() => {
    if (storedRemote !== undefined && storedMinutes !== undefined) {
      setRemote(storedRemote);
      setMinutes(String(storedMinutes));
    }
  }, [storedRemote, storedMinutes]);

  async function attempt(run: () => Promise<void>): Promise<void> {
    setBusy(true);
    setError(null);
    setSaved(false);
    try {
      await run();
    } catch (failure) {
      setError(translateError(failure));
    } finally {
      setBusy(false);
    }
  }

  function save(event: FormEvent): void {
    event.preventDefault();
    void attempt(async () => {
      const next = await client.syncConfigure(remote.trim(), Math.max(0, Math.floor(Number(minutes) || 0)), token === '' ? null : token);
      setToken('');
      setStatus(next);
      setSaved(true);
    });
  }

  const syncNow = () =>
    attempt(async () => {
      setStatus(await client.syncNow());
    });

  const language = useLanguage();
  const line = syncLine(status, (iso) => displayDate(iso, language).text) ?? t('未设置同步');
  const isHttps = remote.trim().startsWith('https://');

  return (
    <section className="twe-settings__section twe-sync">
      <h2 className="twe-settings__heading">{t('同步')}</h2>
      <form onSubmit={save}>
        <div className="twe-settings__row">
          <label className="twe-settings__label" htmlFor={remoteId}>
            {t('远程仓库地址')}
          </label>
          <div className="twe-settings__control">
            <input
              id={remoteId}
              className="twe-settings__input twe-sync__remote"
              type="text"
              spellCheck={false}
              placeholder={t('ssh://、https://、user@host:path 或本机的绝对路径')}
              value={remote}
              onChange={(event) => setRemote(event.target.value)}
            />
          </div>
        </div>
        {isHttps && (
          <div className="twe-settings__row">
            <label className="twe-settings__label" htmlFor={tokenId}>
              {t('HTTPS 令牌')}
            </label>
            <div className="twe-settings__control">
              <input
                id={tokenId}
                className="twe-settings__input"
                type="password"
                autoComplete="off"
                placeholder={t('保存在系统密钥环中')}
                value={token}
                onChange={(event) => setToken(event.target.value)}
              />
            </div>
          </div>
        )}
        <div className="twe-settings__row">
          <label className="twe-settings__label" htmlFor={minutesId}>
            {t('自动同步间隔（分钟，0 为关闭）')}
          </label>
          <div className="twe-settings__control">
            <input
              id={minutesId}
              className="twe-settings__input twe-sync__minutes"
              type="number"
              min={0}
              max={1440}
              value={minutes}
              onChange={(event) => setMinutes(event.target.value)}
            />
          </div>
        </div>
        <p className="twe-settings__hint">{t('开启自动同步后，应用启动和关闭时也会同步。')}</p>
        <div className="twe-transfer-actions">
          <button type="submit" className="tw-toolbar-btn" disabled={busy}>
            {t('保存同步设置')}
          </button>
          <button type="button" className="tw-toolbar-btn" disabled={busy || !status?.remote} onClick={() => void syncNow()}>
            {t('立即同步')}
          </button>
        </div>
      </form>
      <p className="twe-settings__hint twe-sync__status" role="status">
        {busy && !status?.running ? t('正在同步…') : line}
        {status && status.remote !== '' && status.lastError === null && !status.running
          ? ` · ${t('本机领先 {0} 个提交，落后 {1} 个提交', String(status.ahead), String(status.behind))}`
          : ''}
      </p>
      {status && status.conflicts.length > 0 && (
        <p className="twe-settings__hint">{t('上次同步产生的冲突副本：{0}', status.conflicts.join('、'))}</p>
      )}
      {saved && <p className="twe-transfer-result">{t('同步设置已保存')}</p>}
      {error && (
        <p className="tw-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
