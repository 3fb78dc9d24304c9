// Opening a tab's page in a window of its own: the window's label, address and title.
import { t } from '../i18n';
import type { Tab } from './app-state';
import { type Page, pageKey, pageTitle } from './page';
import type { WindowRequest } from './transport';

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** `content-` + the time in base 36 + `-` + four random base-36 characters. */
export function newWindowLabel(nowMs: number, random: () => number): string {
  let suffix = '';
  for (let i = 0; i < 4; i += 1) {
    suffix += BASE36[Math.min(35, Math.floor(random() * 36))];
  }
  return 'content-' + Math.floor(nowMs).toString(36) + '-' + suffix;
}

/** The new window's address: the interface with the page key as its `bootstrap` parameter. */
export function detachedWindowUrl(page: Page): string {
  return '/?bootstrap=' + encodeURIComponent(pageKey(page));
}

/** The new window's title: the page title of a fixed page, else the tab's title, else the product name. */
export function detachedWindowTitle(tab: Tab): string {
  if (typeof tab.page === 'string') {
    return pageTitle(tab.page);
  }
  return tab.title || 'TarnwickEditor';
}

export interface DetachDeps {
  openWindow(request: WindowRequest): Promise<void>;
  alert(message: string): void;
  now(): number;
  random(): number;
}

/** Opens the tab's page in a new window; tells the user when the window cannot be made. */
export async function openTabInNewWindow(tab: Tab, deps: DetachDeps): Promise<void> {
  const request = { label: newWindowLabel(deps.now(), deps.random), url: detachedWindowUrl(tab.page), title: detachedWindowTitle(tab) };
  try {
    await deps.openWindow(request);
  } catch {
    deps.alert(t('无法打开新窗口，请检查应用权限配置。'));
  }
}
