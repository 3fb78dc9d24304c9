import { describe, expect, it } from 'vitest';
import type { Tab } from './app-state';
import type { PathChange } from './commands';
import { type Page, pageKey } from './page';
import { applyPathChangeToFields } from './path-change';

function tab(page: Page): Tab {
  return { id: 'tab-' + pageKey(page), title: 'old', page };
}

const pages: Page[] = [
  'workspaceHome',
  { notebook: 'Work' },
  { notebook: 'Work/Plans' },
  { notebook: 'Workshop' },
  { note: 'Work/todo' },
  { note: 'Work/Plans/q1' },
  { note: 'Workshop/tools' },
];

function fields(selected: Page, notePath: string | null) {
  return {
    tabs: pages.map(tab),
    selected,
    notePath,
    expandedNotebooks: new Set(['Work', 'Work/Plans', 'Workshop']),
    favoriteKeys: new Set(['note:Work/Plans/q1', 'notebook:Work', 'note:Workshop/tools', 'trash']),
  };
}

describe('applying a path change', () => {
  it('rewrites a notebook, everything beneath it, and nothing that only shares its prefix', () => {
    const change: PathChange = { from: 'Work', to: 'Archive/Work 2', kind: 'notebook' };
    const next = applyPathChangeToFields(fields({ note: 'Work/Plans/q1' }, 'Work/Plans/q1'), change);

    expect(next.tabs?.map((item) => pageKey(item.page))).toEqual([
      'workspaceHome',
      'notebook:Archive/Work 2',
      'notebook:Archive/Work 2/Plans',
      'notebook:Workshop',
      'note:Archive/Work 2/todo',
      'note:Archive/Work 2/Plans/q1',
      'note:Workshop/tools',
    ]);
    expect(next.tabs?.map((item) => item.title)).toEqual(['old', 'Work 2', 'Plans', 'old', 'todo', 'q1', 'old']);
    expect(next.selected).toEqual({ note: 'Archive/Work 2/Plans/q1' });
    expect(next.notePath).toBe('Archive/Work 2/Plans/q1');
    expect([...(next.expandedNotebooks ?? [])]).toEqual(['Archive/Work 2', 'Archive/Work 2/Plans', 'Workshop']);
    expect([...(next.favoriteKeys ?? [])]).toEqual([
      'note:Archive/Work 2/Plans/q1',
      'notebook:Archive/Work 2',
      'note:Workshop/tools',
      'trash',
    ]);
  });

  it('moves only the note itself for a note change, keeping expanded rows', () => {
    const change: PathChange = { from: 'Work/todo', to: 'Workshop/todo', kind: 'note', before: 'a', after: 'b' };
    const before = fields({ note: 'Work/todo' }, 'Work/todo');
    const next = applyPathChangeToFields(before, change);

    expect(next.tabs?.map((item) => pageKey(item.page))).toContain('note:Workshop/todo');
    expect(next.tabs?.map((item) => pageKey(item.page))).toContain('notebook:Work');
    expect(next.selected).toEqual({ note: 'Workshop/todo' });
    expect(next.notePath).toBe('Workshop/todo');
    expect(next.expandedNotebooks).toBe(before.expandedNotebooks);
    // Untouched tabs keep their objects.
    expect(next.tabs?.[1]).toBe(before.tabs[1]);
  });

  it.each([
    ['a notebook whose name only starts like the moved one', { from: 'Work', to: 'Job', kind: 'notebook' as const }, 'Workshop/tools', 'Workshop/tools'],
    ['a note named like a notebook', { from: 'Work/Plans', to: 'Work/Ideas', kind: 'note' as const }, 'Work/Plans/q1', 'Work/Plans/q1'],
    ['a nested note', { from: 'Work/Plans', to: 'Plans', kind: 'notebook' as const }, 'Work/Plans/q1', 'Plans/q1'],
  ])('%s', (_name, change, notePath, expected) => {
    expect(applyPathChangeToFields(fields({ note: notePath }, notePath), change).notePath).toBe(expected);
  });

  it('changes nothing when the path stayed', () => {
    expect(applyPathChangeToFields(fields('workspaceHome', null), { from: 'Work', to: 'Work', kind: 'notebook' })).toEqual({});
  });
});
