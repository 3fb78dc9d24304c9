import { describe, expect, it } from 'vitest';
import type { Tab } from './app-state';
import { detachedWindowTitle, detachedWindowUrl, newWindowLabel, openTabInNewWindow } from './detached-window';
import { bootstrapPage } from './page';
import type { WindowRequest } from './transport';

describe('detached windows', () => {
  it('labels a window with the time in base 36 and four random base-36 characters', () => {
    const draws = [0, 0.5, 0.9999, 0.1];
    const label = newWindowLabel(1_700_000_000_000, () => draws.shift() ?? 0);
    expect(label).toBe('content-' + (1_700_000_000_000).toString(36) + '-0iz3');
    expect(label).toMatch(/^content-[0-9a-z]+-[0-9a-z]{4}$/);
  });

  it.each([
    [{ note: '工作/周 计划&x=1#2' }, '/?bootstrap=note%3A%E5%B7%A5%E4%BD%9C%2F%E5%91%A8%20%E8%AE%A1%E5%88%92%26x%3D1%232'],
    [{ notebook: 'A/B' }, '/?bootstrap=notebook%3AA%2FB'],
    ['trash', '/?bootstrap=trash'],
  ] as const)('addresses the page %j so that the new window reads it back', (page, url) => {
    expect(detachedWindowUrl(page)).toBe(url);
    expect(bootstrapPage(url.slice(1))).toEqual(page);
  });

  it.each([
    [{ id: 'x', title: 'stale', page: 'settings' }, '设置'],
    [{ id: 'x', title: '周报', page: { note: 'A/周报' } }, '周报'],
    [{ id: 'x', title: '', page: { note: 'A/周报' } }, 'TarnwickEditor'],
  ] as [Tab, string][])('titles the window of %j %s', (tab, title) => {
    expect(detachedWindowTitle(tab)).toBe(title);
  });

  it.each([
    ['opens the window', async () => {}, []],
    ['alerts when the shell cannot make the window', async () => Promise.reject('not allowed'), ['无法打开新窗口，请检查应用权限配置。']],
  ])('%s', async (_name, open, alerts) => {
    const requests: WindowRequest[] = [];
    const alerted: string[] = [];
    await openTabInNewWindow(
      { id: 't', title: '周报', page: { note: 'A/周报' } },
      {
        openWindow: (request) => {
          requests.push(request);
          return open();
        },
        alert: (message) => alerted.push(message),
        now: () => 36 ** 3,
        random: () => 0.5,
      },
    );
    expect(requests).toEqual([{ label: 'content-1000-iiii', url: '/?bootstrap=note%3AA%2F%E5%91%A8%E6%8A%A5', title: '周报' }]);
    expect(alerted).toEqual(alerts);
  });
});
