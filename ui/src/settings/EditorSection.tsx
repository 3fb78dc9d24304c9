import { useId } from 'react';
import { t } from '../i18n';
import { EDITOR_THEMES, type EditorTheme } from './prefs';
import { setEditorTheme } from './window-prefs';

const THEME_LABELS: Readonly<Record<EditorTheme, string>> = {
  system: '默认',
  parchment: '暖色纸张',
  cool: '冷色纸张',
  highContrast: '高对比',
};

function isEditorTheme(value: string): value is EditorTheme {
  return EDITOR_THEMES.some((theme) => theme === value);
}

/** The page background of notes. */
export function EditorSection({ theme, attempt }: { theme: EditorTheme; attempt: (change: () => void) => void }) {
  const id = useId();
  return (
    <section className="twe-settings__section">
      <h2 className="twe-settings__heading">{t('编辑器')}</h2>
      <div className="twe-settings__row">
        <label className="twe-settings__label" htmlFor={id}>
          {t('页面主题')}
        </label>
        <select
          id={id}
          value={theme}
          onChange={(event) => {
            const value = event.target.value;
            if (isEditorTheme(value)) {
              attempt(() => setEditorTheme(value));
            }
          }}
        >
          {EDITOR_THEMES.map((value) => (
            <option key={value} value={value}>
              {t(THEME_LABELS[value])}
            </option>
          ))}
        </select>
      </div>
    </section>
  );
}
