import { useId, useState } from 'react';
import { drafts } from '../drafts';
import { type Language, language, translateError, useLanguage } from '../i18n';
import { client } from '../shell/app-store';
import { changeLanguage } from './core-sync';

const LANGUAGES: readonly { value: Language; label: string }[] = [
  { value: 'zh-CN', label: '简体中文' },
  { value: 'en', label: 'English' },
];

function isLanguage(value: string): value is Language {
  return LANGUAGES.some((option) => option.value === value);
}

/** The language select; its labels stay in both languages so that either reader finds it. */
export function LanguageSection({ onError }: { onError: (message: string | null) => void }) {
  const current = useLanguage();
  const [busy, setBusy] = useState(false);
  const id = useId();

  async function choose(value: string): Promise<void> {
    if (!isLanguage(value) || value === current) {
      return;
    }
    setBusy(true);
    onError(null);
    try {
      await changeLanguage(value, {
        flush: () => drafts.flush(),
        tellCore: (next) => client.setAppLanguage(next),
        current: () => language.get(),
        setLocal: (next) => language.set(next),
      });
    } catch (failure) {
      onError(translateError(failure));
    } finally {
      setBusy(false);
    }
  }

  return (
    <section className="twe-settings__section">
      <div className="twe-settings__row">
        <label className="twe-settings__label" htmlFor={id}>
          语言 / Language
        </label>
        <select id={id} value={current} disabled={busy} aria-busy={busy} onChange={(event) => void choose(event.target.value)}>
          {LANGUAGES.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      </div>
    </section>
  );
}
