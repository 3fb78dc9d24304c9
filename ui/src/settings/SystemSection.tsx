import { useEffect, useId, useState } from 'react';
import { t, translateError } from '../i18n';
import { client } from '../shell/app-store';
import { platform } from '../shell/bridge';
import { changeMenuBarIcon } from './core-sync';
import { storeMenuBarIcon } from './window-prefs';

export interface SystemSectionProps {
  menuBarIcon: boolean;
  onError: (message: string | null) => void;
}

/** The menu-bar icon switch and the notes location. */
export function SystemSection({ menuBarIcon, onError }: SystemSectionProps) {
  const [busy, setBusy] = useState(false);
  const [root, setRoot] = useState<string | null>(client.cachedLibraryRoot);
  const labelId = useId();
  const system = platform();

  useEffect(() => {
    let live = true;
    client.libraryRootPath().then(
      (path) => live && setRoot(path),
      (failure: unknown) => live && onError(translateError(failure)),
    );
    return () => {
      live = false;
    };
  }, [onError]);

  async function toggle(): Promise<void> {
    setBusy(true);
    onError(null);
    try {
      await changeMenuBarIcon(!menuBarIcon, {
        tellCore: (enabled) => client.setMenuBarIconEnabled(enabled),
        store: storeMenuBarIcon,
      });
    } catch (failure) {
      onError(translateError(failure));
    } finally {
      setBusy(false);
    }
  }

  async function reveal(): Promise<void> {
    onError(null);
    try {
      await client.revealInFinder('');
    } catch (failure) {
      onError(translateError(failure));
    }
  }

  return (
    <section className="twe-settings__section">
      <h2 className="twe-settings__heading">{t('系统')}</h2>
      <div className="twe-settings__row">
        <span className="twe-settings__label" id={labelId}>
          {t(system === 'windows' ? '在系统托盘显示图标' : '在菜单栏显示图标')}
        </span>
        <button
          type="button"
          className="twe-settings__switch"
          role="switch"
          aria-checked={menuBarIcon}
          aria-labelledby={labelId}
          aria-busy={busy}
          disabled={busy}
          onClick={() => void toggle()}
        >
          <span className="twe-settings__knob" />
        </button>
      </div>
      <div className="twe-settings__row">
        <span className="twe-settings__label">{t('笔记存储位置')}</span>
        <div className="twe-settings__control">
          <span className="twe-settings__storage" title={root ?? undefined}>
            {root ?? t('正在读取…')}
          </span>
          <button type="button" className="tw-toolbar-btn" onClick={() => void reveal()}>
            {t(system === 'macos' ? '在访达中打开' : '打开文件夹')}
          </button>
        </div>
      </div>
    </section>
  );
}
