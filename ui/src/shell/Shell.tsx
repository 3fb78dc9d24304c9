import { SaveProblems, WindowWatcher } from '../drafts';
import { Sidebar } from '../library';
import { useApp } from './app-store';
import { DetailTop } from './DetailTop';
import { ErrorBanner } from './ErrorBanner';
import { PageRouter } from './PageRouter';

/** The window body: sidebar on the left, the top bar, banners and the selected page on the right. */
export function Shell() {
  const selected = useApp((state) => state.selected);
  return (
    <div className="tw-shell">
      <WindowWatcher />
      <Sidebar />
      <div className="tw-main">
        <DetailTop />
        <ErrorBanner />
        <SaveProblems />
        <div className="tw-main__body">
          <PageRouter page={selected} />
        </div>
      </div>
    </div>
  );
}
