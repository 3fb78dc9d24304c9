import { t } from '../i18n';

/** The settings page; its preferences arrive with localisation and settings. */
export function SettingsPage() {
  return (
    <section className="twe-page-placeholder">
      <h1>{t('设置')}</h1>
    </section>
  );
}
