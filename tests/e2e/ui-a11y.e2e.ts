// Accessibility of the interface in the browser host: an axe-core check of every page in both
// colour schemes, and the keyboard paths through the notebook tree, the tab bar, menus and dialogs.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import { editorText, openNoteWith, SAMPLE_NOTE } from './sample-note';
import { repoRoot } from './serve-host';
import { type AppPage, browserTestHosts, eventually, noteFile, row, screenshotDir } from './ui-page';

const harness = browserTestHosts();
const AXE_SOURCE = path.join(repoRoot, 'ui', 'node_modules', 'axe-core', 'axe.min.js');

interface AxeNode {
  target: string[];
  failureSummary?: string;
}
interface AxeViolation {
  id: string;
  impact: string | null;
  nodes: AxeNode[];
}

/** The serious and critical axe-core violations on the page as it is now, one line per element. */
async function axeViolations(page: Page, where: string): Promise<string[]> {
  if (!(await page.evaluate(() => 'axe' in window))) {
    await page.addScriptTag({ path: AXE_SOURCE });
  }
  // Transitions (menus fading in, hover colours) settle first: contrast is measured as drawn.
  await page.waitForTimeout(300);
  const violations: AxeViolation[] = await page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run(context: Document, options: object): Promise<{ violations: AxeViolation[] }> } }).axe;
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((violation) => ({
      id: violation.id,
      impact: violation.impact,
      nodes: violation.nodes.map((node) => ({ target: node.target.map(String), failureSummary: node.failureSummary ?? '' })),
    }));
  });
  return violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .flatMap((violation) =>
      violation.nodes.map((node) => `${where}: ${violation.id} at ${node.target.join(' ')}: ${(node.failureSummary ?? '').replace(/\s+/g, ' ')}`),
    );
}

function footerRow(app: AppPage, title: string) {
  return app.page.locator('.tw-sidebar__footer .tw-sidebar-row', { hasText: title });
}

/** The tree path of the focused tree row, or null. */
function focusedTreePath(page: Page): Promise<string | null> {
  return page.evaluate(() => document.activeElement?.closest('[role="treeitem"]')?.getAttribute('data-tree-path') ?? null);
}

describe('the axe-core check', () => {
  it.each(['light', 'dark'] as const)('finds no serious or critical violation on any page in %s', async (scheme) => {
    const host = await harness.start();
    const app = await harness.open(host, { colorScheme: scheme });
    const { page } = app;
    const found: string[] = [];

    await row(page, '学习与记录/每日复盘').waitFor();
    found.push(...(await axeViolations(page, 'home note list')));

    // A click on a notebook toggles it as well: the second one opens it again.
    await row(page, '工作与计划').click();
    await page.locator('.tw-main__body .tw-page').first().waitFor();
    found.push(...(await axeViolations(page, 'notebook note list')));
    await row(page, '工作与计划').click();

    await row(page, '工作与计划').click({ button: 'right' });
    await page.getByRole('menu').waitFor();
    found.push(...(await axeViolations(page, 'context menu')));
    await page.keyboard.press('Escape');

    await row(page, SAMPLE_NOTE).dblclick();
    await page.locator('.tw-dialog__input').waitFor();
    found.push(...(await axeViolations(page, 'rename dialog')));
    await page.keyboard.press('Escape');

    await footerRow(app, '回收站').click();
    await page.locator('.tw-main__body .tw-page').first().waitFor();
    found.push(...(await axeViolations(page, 'trash')));

    await footerRow(app, '设置').click();
    await page.locator('.twe-settings').waitFor();
    found.push(...(await axeViolations(page, 'settings')));

    await page.locator('.tw-detail-search input').fill('计划');
    await page.locator('.twe-search-results li').first().waitFor();
    found.push(...(await axeViolations(page, 'search results')));
    await page.locator('.tw-detail-search input').press('Escape');

    await openNoteWith(app, host, '# 每周计划\n\n正文 **粗体**\n\n| 列1 | 列2 |\n| --- | --- |\n| a | b |\n');
    await page.locator('.cm-lp-table-wrap').waitFor();
    found.push(...(await axeViolations(page, 'note page with a table')));

    // A change on disk under a local edit: the save-problems panel shows the conflict.
    await writeFile(noteFile(host, SAMPLE_NOTE), '# 每周计划\n\n外部修改\n');
    await page.keyboard.press('Control+End');
    await page.keyboard.type('本地编辑');
    await eventually(async () => (await page.locator('.twe-save-problems').textContent())?.includes('CONFLICT:'), 5000, 'the conflict panel');
    found.push(...(await axeViolations(page, 'save-problems panel')));

    expect(found).toEqual([]);
  }, 180_000);
});

describe('keyboard paths', () => {
  it('moves through the notebook tree, expands, collapses, opens, renames and opens the menu', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const { page } = app;
    const notebook = row(page, '工作与计划');
    await notebook.waitFor();
    expect(await page.locator('[role="tree"] [role="treeitem"][tabindex="0"]').count()).toBe(1);
    await notebook.focus();

    // Collapse, then expand again; the arrows then walk into the notebook.
    await page.keyboard.press('ArrowLeft');
    await eventually(async () => (await notebook.getAttribute('aria-expanded')) === 'false', 2000, 'the notebook collapsed');
    await page.keyboard.press('ArrowRight');
    await eventually(async () => (await notebook.getAttribute('aria-expanded')) === 'true', 2000, 'the notebook expanded');
    await page.keyboard.press('ArrowRight');
    const child = await focusedTreePath(page);
    expect(child?.startsWith('工作与计划/')).toBe(true);
    await page.keyboard.press('ArrowLeft');
    expect(await focusedTreePath(page)).toBe('工作与计划');
    expect(await page.locator('[role="treeitem"][tabindex="0"]').getAttribute('data-tree-path')).toBe('工作与计划');

    // The menu keys open the row's menu with the focus in it; Escape gives the focus back.
    await page.keyboard.press('Shift+F10');
    await eventually(async () => page.evaluate(() => document.activeElement?.closest('[role="menu"]') !== null), 2000, 'the focus in the menu');
    await page.keyboard.press('ArrowDown');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('menuitem');
    await page.keyboard.press('Escape');
    await eventually(async () => (await page.getByRole('menu').count()) === 0, 2000, 'the menu closed');
    expect(await focusedTreePath(page)).toBe('工作与计划');

    // F2 renames: the dialog takes the focus, keeps Tab inside, and Escape gives it back.
    await row(page, SAMPLE_NOTE).focus();
    await page.keyboard.press('F2');
    const dialog = page.locator('.tw-dialog');
    await dialog.waitFor();
    expect(await page.evaluate(() => document.activeElement?.closest('.tw-dialog') !== null)).toBe(true);
    for (let press = 0; press < 6; press++) {
      await page.keyboard.press(press % 2 ? 'Shift+Tab' : 'Tab');
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => document.activeElement?.closest('.tw-dialog') !== null)).toBe(true);
    }
    await page.keyboard.press('Escape');
    await eventually(async () => (await dialog.count()) === 0, 2000, 'the dialog closed');
    expect(await focusedTreePath(page)).toBe(SAMPLE_NOTE);

    // Enter opens the note.
    await page.keyboard.press('Enter');
    await page.locator(NOTE_EDITOR).waitFor();
    await eventually(async () => (await editorText(page)).startsWith('# 每周计划'), 5000, 'the note opened');
    expect(app.problems).toEqual([]);
  });

  it('keeps the tree focus through rows outside the rendered window', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const { page } = app;
    await row(page, SAMPLE_NOTE).waitFor();
    // Enough notes that the last rows are not rendered until the tree scrolls to them.
    for (let index = 0; index < 120; index++) {
      const name = `工作与计划/笔记${String(index).padStart(3, '0')}`;
      await mkdir(path.dirname(noteFile(host, name)), { recursive: true });
      await writeFile(noteFile(host, name), `# 笔记${String(index).padStart(3, '0')}\n`);
    }
    const lastPath = '学习与记录/每日复盘';
    await eventually(async () => (await row(page, lastPath).count()) === 0, 10_000, 'the last rows outside the window');
    const items = page.locator('[role="tree"] [role="treeitem"]');
    const rendered = await items.evaluateAll((elements) => elements.map((element) => element.getAttribute('data-tree-path')));
    const first = items.first();
    const firstPath = await first.getAttribute('data-tree-path');
    await first.focus();
    await page.keyboard.press('End');
    await eventually(async () => (await focusedTreePath(page)) !== firstPath, 3000, 'the focus on the last row');
    const last = await focusedTreePath(page);
    expect(rendered).not.toContain(last);
    expect(await page.locator('[role="tree"] [role="treeitem"]').last().getAttribute('data-tree-path')).toBe(last);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Home');
    await eventually(async () => (await focusedTreePath(page)) === firstPath, 3000, 'the focus back on the first row');
    // Tab leaves the tree and Shift+Tab comes back to the row last focused.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    expect(await focusedTreePath(page)).toBe(firstPath);
    expect(app.problems).toEqual([]);
  }, 60_000);

  it('moves through the tab bar with the arrows, activates with Enter and closes with Ctrl+W', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const { page } = app;
    await row(page, SAMPLE_NOTE).click();
    await page.locator(NOTE_EDITOR).waitFor();
    await row(page, '学习与记录/每日复盘').click();
    await eventually(async () => (await editorText(page)).includes('每日复盘'), 5000, 'the second note');
    const tabs = page.locator('.tw-tabbar [role="tab"]');
    const count = await tabs.count();
    expect(count).toBeGreaterThan(1);
    const active = page.locator('.tw-tabbar [role="tab"][aria-selected="true"]');
    const activeId = await active.getAttribute('data-tab-id');
    await active.focus();

    await page.keyboard.press('ArrowLeft');
    const focusedId = await page.evaluate(() => document.activeElement?.getAttribute('data-tab-id') ?? null);
    expect(focusedId).not.toBe(activeId);
    expect(await active.getAttribute('data-tab-id')).toBe(activeId);
    expect(await page.locator('.tw-tabbar [role="tab"][tabindex="0"]').getAttribute('data-tab-id')).toBe(focusedId);

    await page.keyboard.press('Enter');
    await eventually(async () => (await active.getAttribute('data-tab-id')) === focusedId, 3000, 'the focused tab active');

    await page.keyboard.press('Control+w');
    await eventually(async () => (await tabs.count()) === count - 1, 3000, 'the tab closed');
    expect(await page.locator(`.tw-tabbar [data-tab-id="${focusedId}"]`).count()).toBe(0);
    await eventually(async () => page.evaluate(() => document.activeElement?.getAttribute('role') === 'tab'), 2000, 'the focus on a tab');

    await page.keyboard.press('Shift+F10');
    await eventually(async () => page.evaluate(() => document.activeElement?.closest('[role="menu"]') !== null), 2000, 'the tab menu');
    await page.keyboard.press('Escape');
    await eventually(async () => page.evaluate(() => document.activeElement?.getAttribute('role') === 'tab'), 2000, 'the focus back on the tab');
    expect(app.problems).toEqual([]);
  });
});

describe('keyboard paths in the note page', () => {
  it('opens a toolbar menu from the keyboard with the focus in it, and Escape gives the focus back', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const { page } = app;
    await openNoteWith(app, host, '# 每周计划\n正文\n');
    const trigger = page.locator('.tw-md-tb__tools .tw-md-tb__menu > button').first();
    await trigger.focus();
    await page.keyboard.press('Enter');
    const pop = page.locator('.tw-md-tb__tools .tw-md-tb__pop');
    await pop.waitFor();
    const focusedIndex = () =>
      page.evaluate(() => {
        const items = Array.from(document.querySelectorAll('.tw-md-tb__tools .tw-md-tb__pop button'));
        return items.indexOf(document.activeElement as Element);
      });
    expect(await focusedIndex()).toBe(0);
    await page.keyboard.press('ArrowDown');
    expect(await focusedIndex()).toBe(1);
    await page.keyboard.press('Escape');
    await eventually(async () => (await pop.count()) === 0, 2000, 'the menu closed');
    expect(await trigger.evaluate((element) => element === document.activeElement)).toBe(true);
    expect(app.problems).toEqual([]);
  });
});

// Pictures of the focus ring for a person to look at.
describe('screenshots of the focus ring', () => {
  it.each([
    ['zh-CN', 'light'],
    ['zh-CN', 'dark'],
    ['en', 'light'],
    ['en', 'dark'],
  ] as const)('%s %s', async (language, scheme) => {
    const host = await harness.start();
    const app = await harness.open(host, { colorScheme: scheme, language });
    const { page } = app;
    const name = (what: string) => path.join(screenshotDir, `focus-${language}-${scheme}-${what}.png`);
    // The note list, whose dates and paths use the faint and muted text colours.
    await row(page, SAMPLE_NOTE).waitFor();
    await page.screenshot({ path: name('list') });
    await row(page, SAMPLE_NOTE).click();
    await page.locator(NOTE_EDITOR).waitFor();
    await row(page, '学习与记录/每日复盘').click();
    await page.locator(NOTE_EDITOR).waitFor();

    await row(page, '工作与计划').focus();
    await page.keyboard.press('ArrowDown');
    await page.screenshot({ path: name('tree'), clip: { x: 0, y: 0, width: 640, height: 620 } });

    await page.locator('.tw-tabbar [role="tab"][aria-selected="true"]').focus();
    await page.keyboard.press('ArrowLeft');
    await page.screenshot({ path: name('tabs'), clip: { x: 200, y: 0, width: 900, height: 120 } });

    await page.locator(NOTE_EDITOR).focus();
    await page.keyboard.press('Shift+Tab');
    await page.locator('.tw-md-tb button').first().focus();
    await page.keyboard.press('Tab');
    await page.screenshot({ path: name('toolbar'), clip: { x: 200, y: 0, width: 1080, height: 160 } });
    expect(app.problems).toEqual([]);
  });
});
