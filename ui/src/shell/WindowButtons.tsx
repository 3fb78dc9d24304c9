// The window's buttons in the sidebar's top strip. The system draws them on a decorated window,
// so the strip keeps an empty placeholder; in full screen, where they are gone, the page shows its own.
import { useEffect, useState } from 'react';
import { t } from '../i18n';
import { isFullscreen, windowControl } from './bridge';
import type { WindowAction } from './transport';

/** Whether this window is in full screen, checked at start and on every resize. */
function useFullscreen(): boolean {
  const [fullscreen, setFullscreen] = useState(false);
  useEffect(() => {
    let live = true;
    const check = () => {
      isFullscreen().then(
        (value) => live && setFullscreen(value),
        () => live && setFullscreen(false),
      );
    };
    check();
    window.addEventListener('resize', check);
    return () => {
      live = false;
      window.removeEventListener('resize', check);
    };
  }, []);
  return fullscreen;
}

const BUTTONS: { action: WindowAction; label: () => string; modifier: string }[] = [
  { action: 'close', label: () => t('关闭窗口'), modifier: 'is-close' },
  { action: 'minimize', label: () => t('最小化'), modifier: 'is-minimize' },
  { action: 'exit-fullscreen', label: () => t('退出全屏'), modifier: 'is-fullscreen' },
];

/** The placeholder for the system's buttons, or the page's own group while in full screen. */
export function WindowButtons() {
  if (!useFullscreen()) {
    return <div className="tw-window-traffic is-native" aria-hidden="true" />;
  }
  return (
    <div className="tw-window-traffic is-custom" role="group" aria-label={t('窗口控制')} data-no-window-drag="">
      {BUTTONS.map(({ action, label, modifier }) => (
        <button
          key={action}
          type="button"
          className={'tw-window-traffic__btn ' + modifier}
          aria-label={label()}
          title={label()}
          onClick={() => void windowControl(action).catch(() => undefined)}
        />
      ))}
    </div>
  );
}
