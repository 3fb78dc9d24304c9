// Dates of the lists: the core's ISO text shown in the interface language, to the second.
import { t } from '../i18n';

const formats = new Map<string, Intl.DateTimeFormat>();

function format(locale: string): Intl.DateTimeFormat {
  let found = formats.get(locale);
  if (!found) {
    found = new Intl.DateTimeFormat(locale, {
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
      hourCycle: 'h23',
    });
    formats.set(locale, found);
  }
  return found;
}

/** The date to show and the ISO value it came from; "未知" without a readable date. */
export function displayDate(value: string | null, locale: string): { text: string; iso: string | null } {
  const time = value === null ? Number.NaN : Date.parse(value);
  if (Number.isNaN(time)) {
    return { text: t('未知'), iso: null };
  }
  return { text: format(locale).format(time), iso: value };
}
