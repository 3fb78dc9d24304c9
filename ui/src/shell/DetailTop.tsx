import { t } from '../i18n';
import { SearchResults } from '../views';
import { useApp } from './app-store';
import { Icon } from './Icon';
import { TabBar } from './TabBar';

/** The top bar: the tab bar (or a spacer while split) and the search box with its results below it. */
export function DetailTop() {
  const collapsed = useApp((state) => state.sidebarCollapsed);
  const split = useApp((state) => state.split !== null);
  const searchText = useApp((state) => state.searchText);
  const setSearchText = useApp((state) => state.setSearchText);
  return (
    <div className={'tw-detail-top' + (collapsed ? ' is-sidebar-collapsed' : '')}>
      {split ? <div className="tw-detail-top__spacer" /> : <TabBar pane="primary" />}
      <div className="twe-search">
        <label className="tw-detail-search">
          <Icon name="magnifying-glass" size={15} />
          <input
            type="search"
            value={searchText}
            placeholder={t('搜索')}
            aria-label={t('搜索笔记')}
            onChange={(event) => setSearchText(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Escape') {
                setSearchText('');
              }
            }}
          />
        </label>
        <SearchResults />
      </div>
    </div>
  );
}
