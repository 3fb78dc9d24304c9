import { useId } from 'react';
import { t } from '../i18n';
import { Icon } from '../shell/Icon';
import { type Appearance, FONT_SIZE_DEFAULT, FONT_SIZE_MAX, FONT_SIZE_MIN } from './prefs';
import { setAppearance, setFontSize } from './window-prefs';

const APPEARANCE_LABELS: readonly { value: Appearance; label: string }[] = [
  { value: 'system', label: '跟随系统' },
  { value: 'light', label: '浅色' },
  { value: 'dark', label: '深色' },
];

export interface AppearanceSectionProps {
  appearance: Appearance;
  fontSize: number;
  /** Runs a change and reports its failure on the page. */
  attempt: (change: () => void) => void;
}

/** Window appearance and interface font size. */
export function AppearanceSection({ appearance, fontSize, attempt }: AppearanceSectionProps) {
  const sizeId = useId();
  const appearanceId = useId();
  return (
    <section className="twe-settings__section">
      <h2 className="twe-settings__heading">{t('外观')}</h2>
      <div className="twe-settings__row">
        <span className="twe-settings__label" id={appearanceId}>
          {t('窗口外观')}
        </span>
        <div className="tw-seg" role="group" aria-labelledby={appearanceId}>
          {APPEARANCE_LABELS.map((option) => (
            <button
              key={option.value}
              type="button"
              className={option.value === appearance ? 'tw-seg__item is-active' : 'tw-seg__item'}
              aria-pressed={option.value === appearance}
              onClick={() => attempt(() => setAppearance(option.value))}
            >
              {t(option.label)}
            </button>
          ))}
        </div>
      </div>
      <div className="twe-settings__row">
        <label className="twe-settings__label" htmlFor={sizeId}>
          {t('窗口字体大小')}
        </label>
        <div className="twe-settings__control">
          <input
            id={sizeId}
            className="twe-settings__slider"
            type="range"
            min={FONT_SIZE_MIN}
            max={FONT_SIZE_MAX}
            step={1}
            value={fontSize}
            onChange={(event) => attempt(() => setFontSize(Number(event.target.value)))}
          />
          <output className="twe-settings__value" htmlFor={sizeId}>
            {fontSize} pt
          </output>
          <button
            type="button"
            className="twe-settings__icon"
            title={t('恢复默认字号（13 pt）')}
            aria-label={t('恢复默认字号')}
            disabled={fontSize === FONT_SIZE_DEFAULT}
            onClick={() => attempt(() => setFontSize(FONT_SIZE_DEFAULT))}
          >
            <Icon name="arrow-path" />
          </button>
        </div>
      </div>
    </section>
  );
}
