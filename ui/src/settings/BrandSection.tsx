import { useEffect, useId, useRef, useState } from 'react';
import type { ChangeEvent, FormEvent } from 'react';
import { t, translateError } from '../i18n';
import { Icon } from '../shell/Icon';
import { BRAND_NAME_MAX, BUILT_IN_LOGO, DEFAULT_BRAND_NAME } from './brand';
import { LOGO_ACCEPT } from './logo-file';
import { prepareLogo } from './prepare-logo';
import { logoSource, useBrand } from './use-brand';
import { setBrand } from './window-prefs';

/** The workspace name and logo shown at the top of the sidebar. */
export function BrandSection() {
  const brand = useBrand();
  const [name, setName] = useState(brand.name);
  const [error, setError] = useState<string | null>(null);
  const [preparing, setPreparing] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const nameId = useId();

  // A change made elsewhere (a reset, another window) replaces the text in the field.
  useEffect(() => setName(brand.name), [brand.name]);

  function change(update: () => void): void {
    try {
      update();
      setError(null);
    } catch (failure) {
      setError(translateError(failure));
    }
  }

  function saveName(): void {
    if (name !== brand.name) {
      change(() => setName(setBrand({ name }).name));
    }
  }

  function submit(event: FormEvent): void {
    event.preventDefault();
    saveName();
  }

  async function upload(event: ChangeEvent<HTMLInputElement>): Promise<void> {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) {
      return;
    }
    setPreparing(true);
    try {
      const logo = await prepareLogo(file);
      setBrand({ logo });
      setError(null);
    } catch {
      setError(t('无法读取 Logo，请选择有效图片（不超过 5 MB）'));
    } finally {
      setPreparing(false);
      input.value = '';
    }
  }

  return (
    <section className="twe-settings__section">
      <h2 className="twe-settings__heading">{t('工作区标识')}</h2>
      <form className="twe-settings__row" onSubmit={submit}>
        <label className="twe-settings__label" htmlFor={nameId}>
          {t('顶部名称')}
        </label>
        <div className="twe-settings__control">
          <input
            id={nameId}
            className="twe-settings__input"
            type="text"
            value={name}
            maxLength={BRAND_NAME_MAX}
            onChange={(event) => setName(event.target.value)}
            onBlur={saveName}
          />
          <button type="submit" className="twe-settings__icon" title={t('保存名称')} aria-label={t('保存名称')} disabled={name === brand.name}>
            <Icon name="check-circle" />
          </button>
          <button
            type="button"
            className="twe-settings__icon"
            title={t('恢复默认名称')}
            aria-label={t('恢复默认名称')}
            disabled={brand.name === DEFAULT_BRAND_NAME}
            onClick={() => change(() => setName(setBrand({ name: DEFAULT_BRAND_NAME }).name))}
          >
            <Icon name="arrow-path" />
          </button>
        </div>
      </form>
      <div className="twe-settings__row">
        <span className="twe-settings__label">{t('顶部 Logo')}</span>
        <div className="twe-settings__control">
          <img className="twe-brand-preview" src={logoSource(brand.logo)} alt={t('当前 Logo')} width={28} height={28} />
          <button type="button" className="tw-toolbar-btn" disabled={preparing} onClick={() => fileInput.current?.click()}>
            <Icon name="upload" size={14} />
            {t('上传图片')}
          </button>
          <input ref={fileInput} type="file" accept={LOGO_ACCEPT} aria-label={t('上传 Logo 图片')} hidden onChange={(event) => void upload(event)} />
          <button
            type="button"
            className="tw-toolbar-btn"
            disabled={brand.logo === BUILT_IN_LOGO}
            onClick={() => change(() => setBrand({ logo: BUILT_IN_LOGO }))}
          >
            {t('恢复默认 Logo')}
          </button>
        </div>
      </div>
      {error && (
        <p className="tw-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
