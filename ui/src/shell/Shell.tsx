import { SaveProblems, WindowWatcher } from '../drafts';
import { Sidebar } from '../library';
import { useSidebarBrand } from '../settings';
import { useApp } from './app-store';
import { DetailTop } from './DetailTop';
import { ErrorBanner } from './ErrorBanner';
import { PageRouter } from './PageRouter';
import { SplitView } from './SplitView';
import { WindowButtons } from './WindowButtons';

/** The window body: sidebar on the left; the top bar, banners and the page or split view on the right. */
export function Shell() {
  const selected = useApp((state) => state.selected);
  const split = useApp((state) => state.split !== null);
  const brand = useSidebarBrand();
  return (
    <div className="tw-shell">
      <WindowWatcher />
      <Sidebar brand={brand} windowControls={<WindowButtons />} />
      <div className="tw-main">
        <DetailTop />
        <ErrorBanner />
        <SaveProblems />
        {split ? (
          <SplitView />
        ) : (
          <div className="tw-main__body">
            <PageRouter page={selected} />
          </div>
        )}
      </div>
    </div>
  );
}
