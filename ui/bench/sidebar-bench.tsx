// Times the sidebar on a large library against a bare React list of the same rows' names:
// from the data's arrival to the painted frame, and a scroll from top to bottom.
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { Sidebar } from '../src/library';
import { appStore } from '../src/shell/app-store';
import '../src/styles/index.css';
import { allNotebookPaths, generatedLibrary, rowNames } from './generated-library';

const painted = () => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));

function BareList({ names }: { names: string[] }) {
  return (
    <div className="bare-scroll" style={{ height: '100vh', overflow: 'auto', width: 280 }}>
      {names.map((name, index) => (
        <div key={index} style={{ height: 28, lineHeight: '28px', padding: '0 12px' }}>
          {name}
        </div>
      ))}
    </div>
  );
}

// The same distance per frame for both lists (16 rows, less than either visible height), so
// both take the same number of steps over the same rows.
const SCROLL_STEP = 16 * 28;

async function scrollThrough(scroller: HTMLElement): Promise<number> {
  const start = performance.now();
  const step = SCROLL_STEP;
  for (let top = 0; top < scroller.scrollHeight - scroller.clientHeight; top += step) {
    scroller.scrollTop = top + step;
    await painted();
  }
  return performance.now() - start;
}

async function run(mode: string): Promise<{ render: number; scroll: number }> {
  const tree = generatedLibrary();
  const container = document.getElementById('root') as HTMLElement;
  const root = createRoot(container);
  if (mode === 'bare') {
    const names = rowNames(tree);
    await painted();
    const start = performance.now();
    flushSync(() => root.render(<BareList names={names} />));
    await painted();
    const render = performance.now() - start;
    return { render, scroll: await scrollThrough(container.querySelector('.bare-scroll') as HTMLElement) };
  }
  flushSync(() =>
    root.render(
      <div style={{ height: '100vh', display: 'flex' }}>
        <Sidebar />
      </div>,
    ),
  );
  await painted();
  const start = performance.now();
  flushSync(() => appStore.setState({ notebooks: tree, expandedNotebooks: new Set(allNotebookPaths(tree)) }));
  await painted();
  const render = performance.now() - start;
  return { render, scroll: await scrollThrough(container.querySelector('.tw-sidebar__scroll') as HTMLElement) };
}

(window as unknown as { runBench: typeof run }).runBench = run;
