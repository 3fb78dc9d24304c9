import { language, t } from '../i18n';
import { useApp } from '../shell/app-store';
import type { SearchHit } from '../shell/commands';
import { Icon } from '../shell/Icon';
import { excerptParts } from './excerpt-parts';
import { openSearchHit } from './open-search-hit';
import { SEARCH_LIMIT } from './search-overlay';
import { useLiveSearch } from './use-live-search';

/** The full-text search results for the search box's text; nothing while the text is blank. */
export function SearchResults() {
  const text = useApp((state) => state.searchText);
  const setSearchText = useApp((state) => state.setSearchText);
  const view = useLiveSearch(text);
  if (text.trim() === '' || view.status === 'idle') {
    return null;
  }
  return (
    <section className="twe-search-results" aria-label={t('全文搜索结果')}>
      <header className="twe-search-results__header">
        <Icon name="magnifying-glass" size={15} />
        <span className="twe-search-results__title">{t('搜索结果')}</span>
        {view.status === 'done' && view.hits.length > 0 && (
          <span className="twe-search-results__count">
            {t('{0} 篇笔记', view.hits.length === SEARCH_LIMIT ? `${SEARCH_LIMIT}+` : view.hits.length)}
          </span>
        )}
        <button type="button" className="twe-search-results__close" title={t('关闭搜索')} aria-label={t('关闭搜索')} onClick={() => setSearchText('')}>
          <Icon name="x-mark" size={15} />
        </button>
      </header>
      {view.status === 'searching' && <p className="twe-search-results__state">{t('搜索中…')}</p>}
      {view.status === 'error' && (
        <p className="twe-search-results__state tw-error" role="alert">
          {view.error}
        </p>
      )}
      {view.status === 'done' && view.hits.length === 0 && <p className="twe-search-results__state">{t('没有匹配的笔记')}</p>}
      {view.status === 'done' && view.hits.length > 0 && (
        <ul className="twe-search-results__list">
          {view.hits.map((hit) => (
            <li key={hit.path}>
              <SearchResult hit={hit} query={view.query} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function SearchResult({ hit, query }: { hit: SearchHit; query: string }) {
  const parts = excerptParts(hit.excerpt, query, language.get());
  return (
    <button type="button" className="twe-search-results__item" data-note-path={hit.path} onClick={() => void openSearchHit(hit)}>
      <span className="twe-search-results__item-title">{hit.title}</span>
      <span className="twe-search-results__meta">
        {hit.path} · {t('第 {0} 行', hit.line)}
      </span>
      {hit.excerpt !== '' && (
        <span className="twe-search-results__excerpt">
          {parts ? (
            <>
              {parts[0]}
              <mark>{parts[1]}</mark>
              {parts[2]}
            </>
          ) : (
            hit.excerpt
          )}
        </span>
      )}
    </button>
  );
}
