// The trailing buttons of the note page's toolbar bar: the outline toggle and the page menu.
import { t } from '../i18n';
import { Icon } from '../shell/Icon';

interface TitleTogglesProps {
  outlineOpen: boolean;
  /** The page is not in live mode: the "more" button shows it. */
  modeChanged: boolean;
  onToggleOutline(): void;
  /** Opens the page menu at a viewport point. */
  onOpenMenu(x: number, y: number): void;
}

export function TitleToggles({ outlineOpen, modeChanged, onToggleOutline, onOpenMenu }: TitleTogglesProps) {
  const outlineLabel = outlineOpen ? t('收起标题大纲') : t('标题大纲');
  return (
    <>
      <button
        type="button"
        className={outlineOpen ? 'tw-title-toggle is-active' : 'tw-title-toggle'}
        title={outlineLabel}
        aria-label={outlineLabel}
        aria-pressed={outlineOpen}
        onClick={onToggleOutline}
      >
        <Icon name="queue-list" size={16} />
      </button>
      <button
        type="button"
        className={modeChanged ? 'tw-title-toggle is-active' : 'tw-title-toggle'}
        title={t('更多')}
        aria-label={t('更多')}
        aria-haspopup="menu"
        onClick={(event) => {
          const rect = event.currentTarget.getBoundingClientRect();
          onOpenMenu(rect.right - 8, rect.bottom + 4);
        }}
      >
        <Icon name="ellipsis-horizontal" size={16} />
      </button>
    </>
  );
}
