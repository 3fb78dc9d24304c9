import { useCallback, useState } from 'react';
import { t, translateError } from '../i18n';
import { useTransferRunner } from '../views';
import { AppearanceSection } from './AppearanceSection';
import { BrandSection } from './BrandSection';
import { EditorSection } from './EditorSection';
import { LanguageSection } from './LanguageSection';
import { SyncSection } from './SyncSection';
import { SystemSection } from './SystemSection';
import { TransferSection } from './TransferSection';
import { usePreferences } from './use-preferences';

/** The settings page: language, workspace identity, appearance, editor, system, backup. */
export function SettingsPage() {
  const prefs = usePreferences();
  const transfer = useTransferRunner();
  const [error, setError] = useState<string | null>(null);
  const attempt = useCallback((change: () => void) => {
    try {
      change();
      setError(null);
    } catch (failure) {
      setError(translateError(failure));
    }
  }, []);

  return (
    <section className="tw-page twe-settings">
      <header className="tw-panel-header twe-settings__header">
        <h1>{t('通用设置')}</h1>
      </header>
      <div className="twe-settings__body">
        {error && (
          <p className="tw-error" role="alert">
            {error}
          </p>
        )}
        <LanguageSection onError={setError} />
        <BrandSection />
        <AppearanceSection appearance={prefs.appearance} fontSize={prefs.fontSize} attempt={attempt} />
        <EditorSection theme={prefs.editorTheme} attempt={attempt} />
        <SystemSection menuBarIcon={prefs.menuBarIcon} onError={setError} />
        <SyncSection />
        <TransferSection transfer={transfer} />
      </div>
    </section>
  );
}
