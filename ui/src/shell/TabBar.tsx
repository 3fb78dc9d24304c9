import { t } from '../i18n';
import { LibraryIcon } from '../library';
import type { Pane, Tab } from './app-state';
import { useApp } from './app-store';
import { Icon } from './Icon';
import { iconIndex } from './library-index';
import { isNotebookPage, isNotePage, pageTitle } from './page';
import { paneOf } from './tabs';

function TabIcon({ tab, icons }: { tab: Tab; icons: ReadonlyMap<string, string> }) {
  const page = tab.page;
  if (page === 'workspaceHome') {
    return <Icon name="home" size={14} />;
  }
  if (page === 'trash') {
    return <Icon name="trash" size={14} />;
  }
  if (page === 'settings') {
    return <Icon name="cog-6-tooth" size={14} />;
  }
  if (isNotePage(page)) {
    return <LibraryIcon value={icons.get(page.note) ?? null} size={14} fallback="document" />;
  }
  if (isNotebookPage(page)) {
    return <LibraryIcon value={icons.get(page.notebook) ?? null} size={14} fallback="folder" />;
  }
  return null;
}

/** The tabs of one pane: a click activates, the close button or a middle click closes. */
export function TabBar({ pane }: { pane: Pane }) {
  const tabs = useApp((state) => state.tabs);
  const split = useApp((state) => state.split);
  const activeTabId = useApp((state) => state.activeTabId);
  const activateTab = useApp((state) => state.activateTab);
  const closeTab = useApp((state) => state.closeTab);
  const icons = iconIndex(useApp((state) => state.notebooks));
  const shown = tabs.filter((tab) => paneOf(split, tab.id) === pane);
  const active = pane === 'secondary' ? split?.secondaryActiveId : activeTabId;
  return (
    <div className="tw-tabbar" role="tablist">
      {shown.map((tab) => {
        const title = tab.page === 'workspaceHome' || tab.page === 'trash' || tab.page === 'settings' ? pageTitle(tab.page) : tab.title;
        return (
          <div
            key={tab.id}
            role="tab"
            aria-selected={tab.id === active}
            data-tab-id={tab.id}
            className={'tw-tab' + (tab.id === active ? ' is-active' : '') + (tab.isPinned ? ' is-pinned' : '')}
            title={title}
            onMouseDown={(event) => {
              if (event.button === 1) {
                event.preventDefault();
                void closeTab(tab.id);
              }
            }}
            onClick={() => void activateTab(tab.id, pane)}
          >
            {tab.isPinned && <Icon name="pin" size={12} className="tw-tab__pin" />}
            <span className="tw-tab__icon">
              <TabIcon tab={tab} icons={icons} />
            </span>
            <span className="tw-tab__title">{title}</span>
            {!tab.isPinned && tabs.length > 1 && (
              <button
                type="button"
                className="tw-tab__close"
                aria-label={t('关闭')}
                title={t('关闭')}
                onClick={(event) => {
                  event.stopPropagation();
                  void closeTab(tab.id);
                }}
              >
                <Icon name="x-mark" size={12} />
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
