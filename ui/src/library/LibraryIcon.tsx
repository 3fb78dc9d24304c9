// Draws a stored icon value: an uploaded picture as an image, anything else as an icon of the set.
import type { CSSProperties } from 'react';
import { isPictureIcon, NOTE_ICON_FALLBACK, resolveLibraryIcon } from './icon-resolve';
import { libraryIconLabel } from './library-icons';

export interface LibraryIconProps {
  value: string | null | undefined;
  size?: number | undefined;
  className?: string | undefined;
  title?: string | undefined;
  style?: CSSProperties | undefined;
  /** Id drawn for no value or an unknown one: `folder` for notebooks, `document` for notes. */
  fallback?: string | undefined;
}

/**
 * A picture (`tw-lib-icon tw-lib-icon--image`) for picture addresses, never inlined markup;
 * otherwise the resolved icon in a `tw-lib-icon` span with its label as tooltip.
 */
export function LibraryIcon({ value, size = 16, className, title, style, fallback = NOTE_ICON_FALLBACK }: LibraryIconProps) {
  const extra = className ? ` ${className}` : '';
  const label = title ? { role: 'img', 'aria-label': title } : { 'aria-hidden': true };
  if (isPictureIcon(value)) {
    return (
      <img
        className={`tw-lib-icon tw-lib-icon--image${extra}`}
        src={value}
        width={size}
        height={size}
        alt={title ?? ''}
        title={title}
        style={style}
        draggable={false}
        referrerPolicy="no-referrer"
      />
    );
  }
  const icon = resolveLibraryIcon(value, fallback);
  return (
    <span
      className={`tw-lib-icon${extra}`}
      style={{ width: size, height: size, ...style }}
      title={title ?? libraryIconLabel(icon)}
      data-icon={icon.id}
      {...label}
    >
      <svg viewBox="0 0 24 24" width={size} height={size} aria-hidden="true" focusable="false">
        {icon.art}
      </svg>
    </span>
  );
}
