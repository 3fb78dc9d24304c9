import { describe, expect, it, vi } from 'vitest';
import type { SearchHit } from '../shell/commands';
import { excerptParts } from './excerpt-parts';
import { SEARCH_DELAY_MS, type SearchView, createLiveSearch } from './live-search';
import { SEARCH_LIMIT, draftHit, overlayDrafts } from './search-overlay';

const hit = (path: string, line = 1, excerpt = 'core'): SearchHit => ({ path, title: path.slice(path.lastIndexOf('/') + 1), line, excerpt });

describe('a draft searched for the query', () => {
  const text = '# Plan\n\nfirst line\r\nThe Quokka went home\nanother quokka';

  it.each([
    ['the first matching line, any case, the query trimmed', '  QUOKKA ', { line: 4, excerpt: 'The Quokka went home' }],
    ['a match inside a word', 'okk', { line: 4, excerpt: 'The Quokka went home' }],
    ['only the path: line 1 and the first line', 'work/pl', { line: 1, excerpt: '# Plan' }],
  ])('%s', (_name, query, expected) => {
    expect(draftHit({ path: 'Work/Plan', text }, query, 'en')).toEqual({ path: 'Work/Plan', title: 'Plan', ...expected });
  });

  it('gives nothing when neither the text nor the path holds the query', () => {
    expect(draftHit({ path: 'Work/Plan', text }, 'zebra', 'en')).toBeNull();
  });

  it('cuts the excerpt to 150 characters, counting a character outside the basic plane as one', () => {
    const line = '😀'.repeat(100) + 'needle' + 'x'.repeat(100);
    const found = draftHit({ path: 'N/a', text: line }, 'needle', 'en');
    expect(Array.from(found?.excerpt ?? '')).toHaveLength(150);
    expect(found?.excerpt.startsWith('😀'.repeat(100) + 'needle')).toBe(true);
  });
});

describe('drafts over the core results', () => {
  it('replaces drafted notes, drops drafts without a match and appends the drafts after the core hits', () => {
    const core = [hit('A/one'), hit('A/drafted', 9), hit('A/gone', 3), hit('A/two')];
    const drafts = [
      { path: 'A/gone', text: 'nothing here' },
      { path: 'A/drafted', text: 'x\nthe word now' },
      { path: 'B/new', text: 'word' },
    ];
    expect(overlayDrafts(core, drafts, 'word', 'en')).toEqual([
      hit('A/one'),
      hit('A/two'),
      { path: 'A/drafted', title: 'drafted', line: 2, excerpt: 'the word now' },
      { path: 'B/new', title: 'new', line: 1, excerpt: 'word' },
    ]);
  });

  it(`keeps at most ${SEARCH_LIMIT} results, core hits first`, () => {
    const core = Array.from({ length: SEARCH_LIMIT }, (_, index) => hit(`A/n${index}`));
    const results = overlayDrafts(core, [{ path: 'B/draft', text: 'word' }], 'word', 'en');
    expect(results).toHaveLength(SEARCH_LIMIT);
    expect(results.at(-1)?.path).toBe(`A/n${SEARCH_LIMIT - 1}`);
  });
});

describe('search as you type', () => {
  function harness(search: (query: string) => Promise<SearchHit[]>) {
    const views: SearchView[] = [];
    const timers = new Map<number, () => void>();
    let next = 0;
    const live = createLiveSearch({
      search: vi.fn(search),
      describe: (failure) => `failed: ${String(failure)}`,
      onChange: (view) => views.push(view),
      setTimer: vi.fn((run: () => void, ms: number) => {
        expect(ms).toBe(SEARCH_DELAY_MS);
        timers.set(++next, run);
        return next;
      }),
      clearTimer: (timer) => timers.delete(timer as number),
    });
    const fire = () => {
      const pending = [...timers.values()];
      timers.clear();
      pending.forEach((run) => run());
    };
    return { live, views, fire, pendingTimers: () => timers.size };
  }

  it('runs only for the last text typed within the delay', async () => {
    const search = vi.fn(async (query: string) => [hit('A/' + query)]);
    const { live, views, fire, pendingTimers } = harness(search);
    live.setText('q');
    live.setText('qu');
    live.setText('quo');
    expect(pendingTimers()).toBe(1);
    fire();
    await vi.waitFor(() => expect(views.at(-1)).toEqual({ status: 'done', query: 'quo', hits: [hit('A/quo')] }));
    expect(search).toHaveBeenCalledTimes(1);
    expect(views.slice(0, 3).map((view) => view.status)).toEqual(['searching', 'searching', 'searching']);
  });

  it('drops the answer of a text that changed while its search ran', async () => {
    const answers: ((hits: SearchHit[]) => void)[] = [];
    const { live, views, fire } = harness(() => new Promise((resolve) => answers.push(resolve)));
    live.setText('old');
    fire();
    live.setText('new');
    fire();
    answers[1]?.([hit('A/new')]);
    answers[0]?.([hit('A/old')]);
    await vi.waitFor(() => expect(views.at(-1)).toEqual({ status: 'done', query: 'new', hits: [hit('A/new')] }));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(views.some((view) => view.status === 'done' && view.query === 'old')).toBe(false);
  });

  it('shows a failure, and nothing at all for a blank text', async () => {
    const { live, views, fire, pendingTimers } = harness(async () => {
      throw 'locked';
    });
    live.setText('x');
    fire();
    await vi.waitFor(() => expect(views.at(-1)).toEqual({ status: 'error', query: 'x', error: 'failed: locked' }));
    live.setText('y');
    live.setText('   ');
    expect(pendingTimers()).toBe(0);
    expect(views.at(-1)).toEqual({ status: 'idle' });
  });
});

describe('the query marked in an excerpt', () => {
  it.each<[string, string, [string, string, string] | null]>([
    ['The Quokka went home', ' quokka ', ['The ', 'Quokka', ' went home']],
    ['量子纠缠的实验结果', '纠缠', ['量子', '纠缠', '的实验结果']],
    ['nothing here', 'zebra', null],
    ['İstanbul trip', 'trip', null],
    ['anything', '   ', null],
  ])('%j for %j', (excerpt, query, parts) => {
    expect(excerptParts(excerpt, query, 'en')).toEqual(parts);
  });
});
