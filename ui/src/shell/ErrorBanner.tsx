import { t } from '../i18n';
import { useApp } from './app-store';

/** The error banner: the last failure's message until closed or replaced. */
export function ErrorBanner() {
  const error = useApp((state) => state.error);
  const clearError = useApp((state) => state.clearError);
  if (error === null) {
    return null;
  }
  return (
    <div className="tw-banner" role="alert">
      <span className="tw-banner__text">{error}</span>
      <button type="button" className="tw-banner__close" onClick={clearError}>
        {t('关闭')}
      </button>
    </div>
  );
}
