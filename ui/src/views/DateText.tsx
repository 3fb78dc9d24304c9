import { displayDate } from './display-date';

/** A date of the lists in a `time` element carrying its ISO value; "未知" without one. */
export function DateText({ value, locale }: { value: string | null; locale: string }) {
  const { text, iso } = displayDate(value, locale);
  return iso === null ? <span className="is-unknown">{text}</span> : <time dateTime={iso}>{text}</time>;
}
