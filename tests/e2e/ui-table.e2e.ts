import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Locator } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import { editorText, onDisk, openNoteWith, SAMPLE_NOTE as NOTE } from './sample-note';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, noteFile, row, SCREEN_LOOKS, screenshotDir } from './ui-page';

const harness = browserTestHosts();

const start = () => harness.start();

/** Opens the interface; an action that cannot happen fails soon, naming itself. */
async function open(host: ServeHost, options: Parameters<typeof harness.open>[1] = {}): Promise<AppPage> {
  const app = await harness.open(host, options);
  app.page.setDefaultTimeout(10_000);
  return app;
}

const TABLE = '| 任务 | 状态 |\n| --- | --- |\n| 写报告 | 进行中 |\n| 复盘 | 未开始 |';

function cell(app: AppPage, key: string): Locator {
  return app.page.locator(`.cm-lp-table-wrap [data-cell="${key}"]`);
}

function cellText(app: AppPage, key: string): Locator {
  return cell(app, key).locator('.cm-lp-cell-editor .cm-content');
}

/** Puts the caret at the end of a cell's text. */
async function editCell(app: AppPage, key: string): Promise<void> {
  await cellText(app, key).click();
  await app.page.keyboard.press('End');
}

/** The metadata comment of the note on disk, decoded. */
function metadataOf(text: string | null): unknown {
  const match = /<!-- tw-table (\S+) -->/.exec(text ?? '');
  return match ? JSON.parse(decodeURIComponent(match[1]!)) : null;
}

/** The key of the cell whose editor holds the focus. */
function focusedCell(app: AppPage): Promise<string | null> {
  return app.page.evaluate(() => document.activeElement?.closest<HTMLElement>('[data-cell]')?.dataset.cell ?? null);
}

async function chooseAction(app: AppPage, key: string, action: string): Promise<void> {
  await cell(app, key).hover();
  await cell(app, key).locator('.cm-lp-table-cell-trigger').click();
  await app.page.locator('.cm-lp-table-actions').getByRole('menuitem', { name: action }).click();
}

// Each test starts its own host and browser page, which takes a while on a busy machine.
describe('editable tables in the browser host', { timeout: 90_000 }, () => {
  it('writes a cell edit back as a pipe table, escaping pipes and line breaks', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n${TABLE}\n`);
    expect(await app.page.locator('.cm-lp-table-wrap').getAttribute('data-table-from')).toBe(String('# 每周计划\n\n'.length));
    await editCell(app, '1:1');
    // Marks the widget's element: the write-backs must keep it.
    await app.page.locator('.cm-lp-table-wrap').evaluate((element) => ((element as any).probe = true));
    await app.page.keyboard.type('，a|b');
    await app.page.keyboard.press('Shift+Enter');
    await app.page.keyboard.type('第二行');
    await onDisk(host, `# 每周计划\n\n| 任务 | 状态 |\n| --- | --- |\n| 写报告 | 进行中，a\\|b<br>第二行 |\n| 复盘 | 未开始 |\n`);
    expect(await focusedCell(app)).toBe('1:1');
    expect(await app.page.locator('.cm-lp-table-wrap').evaluate((element) => (element as any).probe)).toBe(true);
    expect(app.problems).toEqual([]);
  });

  it('keeps a table that text above it pushed down, and writes its cells where it now stands', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n${TABLE}\n`);
    const wrap = app.page.locator('.cm-lp-table-wrap');
    await wrap.evaluate((element) => ((element as any).probe = true));
    await app.page.keyboard.press('Control+Home');
    await app.page.keyboard.press('End');
    await app.page.keyboard.type('（草稿）');
    await app.page.keyboard.press('Enter');
    await app.page.keyboard.type('备注');
    await onDisk(host, `# 每周计划（草稿）\n备注\n\n${TABLE}\n`);
    expect(await wrap.getAttribute('data-table-from')).toBe(String('# 每周计划（草稿）\n备注\n\n'.length));
    expect(await wrap.evaluate((element) => (element as any).probe)).toBe(true);
    await editCell(app, '2:0');
    await app.page.keyboard.type('会');
    await onDisk(host, `# 每周计划（草稿）\n备注\n\n${TABLE.replace('复盘', '复盘会')}\n`);
    expect(app.problems).toEqual([]);
  });

  it('puts the caret of an inserted table in its first body cell', async () => {
    const host = await start();
    const app = await open(host);
    await writeFile(noteFile(host, NOTE), '# 每周计划\n');
    await row(app.page, NOTE).click();
    await eventually(async () => (await editorText(app.page)) === '# 每周计划\n', 5000, 'the note in the editor');
    await app.page.locator(NOTE_EDITOR).first().focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('/表格');
    await app.page.locator('.tw-cm-slash-option', { hasText: '/表格' }).click();
    await eventually(async () => (await focusedCell(app)) === '1:0', 3000, 'the first body cell focused');
    // The note's own caret has left the table's text.
    const caret = await app.page.locator(NOTE_EDITOR).first().evaluate((element) => (element as any).cmTile.root.view.state.selection.main.head);
    expect(caret).toBe('# 每周计划\n| 列1 | 列2 |\n| --- | --- |\n|  |  |'.length);
    await app.page.keyboard.type('内容');
    await onDisk(host, '# 每周计划\n| 列1 | 列2 |\n| --- | --- |\n| 内容 |  |');
  });

  it('adds a row and a column, merges right and down, and keeps what the pipe table cannot say in the comment', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n${TABLE}\n\n后文\n`);
    await editCell(app, '1:0');
    // The add buttons keep the focus in the cell being edited.
    await cell(app, '1:0').hover();
    await cell(app, '1:1').locator('.cm-lp-table-add--row').click();
    await cell(app, '0:0').hover();
    await cell(app, '0:0').locator('.cm-lp-table-add--col').click();
    await onDisk(host, '# 每周计划\n\n| 任务 |  | 状态 |\n| --- | --- | --- |\n| 写报告 |  | 进行中 |\n|  |  |  |\n| 复盘 |  | 未开始 |\n\n后文\n');
    expect(await focusedCell(app)).toBe('1:0');
    await app.page.keyboard.type('！');
    await chooseAction(app, '1:0', '向右合并');
    await chooseAction(app, '1:0', '向下合并');
    const text = await eventually(async () => {
      const current = await fileText(noteFile(host, NOTE));
      return current?.includes('<!-- tw-table') ? current : null;
    }, 4000, 'the metadata comment');
    expect(text.split('\n').slice(2, 8)).toEqual([
      '| 任务 |  | 状态 |',
      '| --- | --- | --- |',
      '| 写报告！ |  | 进行中 |',
      '|  |  |  |',
      '| 复盘 |  | 未开始 |',
      expect.stringMatching(/^<!-- tw-table \S+ -->$/),
    ]);
    expect(metadataOf(text)).toEqual({ cells: { '1:0': { colSpan: 2, rowSpan: 2 }, '1:1': { hidden: true }, '2:0': { hidden: true }, '2:1': { hidden: true } } });
    expect(await cell(app, '1:0').getAttribute('colspan')).toBe('2');
    expect(await cell(app, '1:0').getAttribute('rowspan')).toBe('2');
    expect(await cell(app, '2:1').count()).toBe(0);
    expect(await focusedCell(app)).toBe('1:0');
    // Deleting the last body row is refused; deleting a row of a merged table unmerges every cell.
    await cell(app, '3:0').hover();
    await cell(app, '3:0').locator('.cm-lp-table-cell-trigger').click();
    expect(await app.page.getByRole('menuitem', { name: '删除行' }).isDisabled()).toBe(false);
    await app.page.getByRole('menuitem', { name: '删除行' }).click();
    await onDisk(host, '# 每周计划\n\n| 任务 |  | 状态 |\n| --- | --- | --- |\n| 写报告！ |  | 进行中 |\n|  |  |  |\n\n后文\n');
    expect(app.problems).toEqual([]);
  });

  it('resizes columns and rows, writing the sizes in the comment but never for a blank table', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n| a | b | c | d |\n| --- | --- | --- | --- |\n| 1 | 2 | 3 | 4 |\n`);
    const before = await Promise.all(['0:0', '0:1'].map(async (key) => (await cell(app, key).boundingBox())!.width));
    await drag(app, cell(app, '0:0').locator('.cm-lp-table-resize--col'), 60, 0);
    const boundary = await eventually(async () => metadataOf(await fileText(noteFile(host, NOTE))) as { cols?: number[] } | null, 4000, 'the column widths');
    expect(boundary.cols).toEqual([Math.round(before[0]! + 60), Math.round(before[1]! - 60)]);
    // The last column's edge sets the table's width; four columns keep it at least 160 px.
    await drag(app, cell(app, '0:3').locator('.cm-lp-table-resize--col'), -2000, 0);
    await eventually(async () => (metadataOf(await fileText(noteFile(host, NOTE))) as { width?: number } | null)?.width === 160, 4000, 'the narrowest table');
    // The table's own border lies outside its columns.
    expect((await app.page.locator('.cm-lp-table').boundingBox())!.width).toBeGreaterThanOrEqual(160);
    expect((await app.page.locator('.cm-lp-table').boundingBox())!.width).toBeLessThanOrEqual(163);
    const height = (await app.page.locator('.cm-lp-table tbody tr').first().boundingBox())!.height;
    await drag(app, cell(app, '1:0').locator('.cm-lp-table-resize--row'), 0, 30);
    const sized = await eventually(async () => {
      const meta = metadataOf(await fileText(noteFile(host, NOTE))) as { width?: number; cols?: number[]; rows?: (number | null)[] } | null;
      return meta?.rows ? meta : null;
    }, 4000, 'the row height');
    expect(sized).toEqual({ width: 160, cols: expect.any(Array), rows: [null, Math.round(height + 30)] });
    expect(sized.cols).toHaveLength(4);

    await openNoteWithBlankTable(app, host);
    await drag(app, cell(app, '0:0').locator('.cm-lp-table-resize--col'), 40, 0);
    await drag(app, cell(app, '1:0').locator('.cm-lp-table-resize--row'), 0, 40);
    await app.page.waitForTimeout(500);
    expect(await fileText(noteFile(host, NOTE))).toBe('# 每周计划\n\n|  |  |\n| --- | --- |\n|  |  |\n');
    expect(app.problems).toEqual([]);
  });

  it('keeps the caret in the cell and the page still while typing fast, writing only after a pause', async () => {
    const host = await start();
    const app = await open(host);
    const filler = Array.from({ length: 60 }, (_, index) => `第 ${index + 1} 段`).join('\n\n');
    await openNoteWith(app, host, `# 每周计划\n\n${filler}\n\n${TABLE}\n\n${filler}\n`);
    // Tables far down are drawn once scrolled to: bring this one to the middle of the view.
    await app.page.locator(NOTE_EDITOR).evaluate((element, at) => {
      const view = (element as any).cmTile.root.view;
      view.dispatch({ effects: view.constructor.scrollIntoView(at, { y: 'center' }) });
    }, `# 每周计划\n\n${filler}\n\n`.length);
    await editCell(app, '2:0');
    const scroller = app.page.locator('.tw-note__content .cm-scroller').first();
    const scrollTop = await scroller.evaluate((element) => element.scrollTop);
    expect(scrollTop).toBeGreaterThan(500);
    // Record each key press and each write of the table into the note.
    await app.page.evaluate(() => {
      const content = document.querySelector('.tw-note__content .cm-content') as HTMLElement & { cmTile: { root: { view: any } } };
      const view = content.cmTile.root.view;
      const record = { keys: [] as number[], writes: [] as number[] };
      (window as any).tableRecord = record;
      document.addEventListener('keydown', () => record.keys.push(performance.now()), true);
      const dispatch = view.dispatch.bind(view);
      view.dispatch = (...specs: any[]) => {
        if (specs.some((spec) => spec && spec.changes)) {
          record.writes.push(performance.now());
        }
        return dispatch(...specs);
      };
    });
    const typed = 'abcdefghijklmnopqrstuvwx';
    await app.page.keyboard.type(typed, { delay: 25 });
    await onDisk(host, `# 每周计划\n\n${filler}\n\n${TABLE.replace('| 复盘 |', `| 复盘${typed} |`)}\n\n${filler}\n`);
    const record: { keys: number[]; writes: number[] } = await app.page.evaluate(() => (window as any).tableRecord);
    expect(record.writes.length).toBeGreaterThan(0);
    for (const write of record.writes) {
      const lastKey = Math.max(...record.keys.filter((key) => key < write));
      expect(write - lastKey).toBeGreaterThanOrEqual(115);
    }
    expect(await focusedCell(app)).toBe('2:0');
    expect(await scroller.evaluate((element) => element.scrollTop)).toBe(scrollTop);
    const caret = await cellText(app, '2:0').evaluate((element) => {
      const view = (element as any).cmTile.root.view;
      return [view.state.selection.main.head, view.state.doc.length];
    });
    expect(caret[0]).toBe(caret[1]);
    expect(app.problems).toEqual([]);
  });

  it('keeps an edit made just before the table scrolls out of view', async () => {
    const host = await start();
    const app = await open(host);
    const filler = Array.from({ length: 80 }, (_, index) => `第 ${index + 1} 段`).join('\n\n');
    await openNoteWith(app, host, `# 每周计划\n\n${TABLE}\n\n${filler}\n`);
    await editCell(app, '1:1');
    await app.page.keyboard.type('！');
    // Within the write delay the table leaves the drawn part of the note, taking its widget away.
    await app.page.locator(NOTE_EDITOR).first().evaluate((element) => {
      const view = (element as any).cmTile.root.view;
      view.dispatch({ effects: view.constructor.scrollIntoView(view.state.doc.length, { y: 'end' }) });
    });
    await eventually(async () => (await app.page.locator('.cm-lp-table-wrap').count()) === 0, 2000, 'the table out of view');
    await onDisk(host, `# 每周计划\n\n${TABLE.replace('进行中', '进行中！')}\n\n${filler}\n`);
    expect(app.problems).toEqual([]);
  });

  it('leaves the table with Enter, the caret on a new line after it', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n${TABLE}`);
    await editCell(app, '1:0');
    await app.page.keyboard.type('中');
    await app.page.keyboard.press('Enter');
    await app.page.keyboard.type('表格之后');
    await onDisk(host, `# 每周计划\n\n${TABLE.replace('写报告', '写报告中')}\n表格之后`);
    expect(await app.page.locator('.cm-lp-table-wrap').count()).toBe(1);
    expect(await app.page.locator('.tw-note__content .cm-line', { hasText: '表格之后' }).count()).toBe(1);
    expect(await focusedCell(app)).toBeNull();
  });

  it('writes nothing while an input method composes in a cell, then the committed text', async () => {
    const host = await start();
    const app = await open(host);
    const text = `# 每周计划\n\n${TABLE}\n`;
    await openNoteWith(app, host, text);
    await editCell(app, '1:0');
    const cdp = await app.context.newCDPSession(app.page);
    for (const step of ['x', 'xi', 'xie']) {
      await cdp.send('Input.imeSetComposition', { text: step, selectionStart: step.length, selectionEnd: step.length });
    }
    // Longer than the write delay: the composing text must not reach the note.
    await app.page.waitForTimeout(400);
    expect(await editorText(app.page)).toBe(text);
    await cdp.send('Input.imeSetComposition', { text: 'xiezuo', selectionStart: 6, selectionEnd: 6 });
    await cdp.send('Input.insertText', { text: '写作' });
    await onDisk(host, `# 每周计划\n\n${TABLE.replace('写报告', '写报告写作')}\n`);
    expect(await focusedCell(app)).toBe('1:0');
    expect(app.problems).toEqual([]);
  });

  it('sends toolbar formatting to the active cell until a press outside the table', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, `# 每周计划\n\n正文\n\n${TABLE}\n`);
    const toolbar = app.page.locator('.tw-md-tb');
    await cellText(app, '1:0').click();
    await toolbar.getByRole('button', { name: '加粗', exact: true }).click();
    await onDisk(host, `# 每周计划\n\n正文\n\n${TABLE.replace('写报告', '**写报告**')}\n`);
    await eventually(async () => (await toolbar.getByRole('button', { name: '加粗', exact: true }).getAttribute('aria-pressed')) === 'true', 2000, 'bold shown for the cell');
    expect(await cell(app, '1:0').getAttribute('class')).toContain('is-selected');
    await toolbar.getByRole('button', { name: '文字位置' }).click();
    await toolbar.getByRole('menuitem', { name: '居中' }).click();
    await eventually(async () => JSON.stringify(metadataOf(await fileText(noteFile(host, NOTE)))) === '{"cells":{"1:0":{"align":"center"}}}', 4000, 'the cell alignment');
    expect(await cell(app, '1:0').evaluate((element) => getComputedStyle(element).textAlign)).toBe('center');
    // A press on the note's own text makes the editor the target again.
    await app.page.locator('.tw-note__content .cm-line', { hasText: '正文' }).click();
    expect(await cell(app, '1:0').getAttribute('class')).not.toContain('is-selected');
    await app.page.keyboard.press('End');
    await app.page.keyboard.down('Shift');
    await app.page.keyboard.press('Home');
    await app.page.keyboard.up('Shift');
    await toolbar.getByRole('button', { name: '加粗', exact: true }).click();
    await eventually(async () => (await fileText(noteFile(host, NOTE)))?.startsWith('# 每周计划\n\n**正文**\n'), 4000, 'bold in the note text');
    expect(app.problems).toEqual([]);
  });

  it.each(SCREEN_LOOKS)('takes screenshots in %s, %s, at %d px', async (language, scheme, width) => {
    const host = await start();
    const app = await open(host, { colorScheme: scheme, width, language });
    const meta = encodeURIComponent(JSON.stringify({ cols: [180, null, 140], cells: { '2:0': { colSpan: 2 }, '2:1': { hidden: true } } }));
    await openNoteWith(
      app,
      host,
      `# 每周计划\n\n本周的主要任务：\n\n| 任务 | 负责人 | 状态 |\n| --- | :---: | ---: |\n| **写报告** | 小林 | 进行中 |\n| 合并的单元格 |  | ==未开始== |\n| 多行<br>内容 | 阿青 | 完成 |\n<!-- tw-table ${meta} -->\n\n表格之后的段落。\n\n| 分隔行不对 |\n|-|\n`,
    );
    expect(await app.page.locator('.cm-lp-table-wrap.is-invalid').innerText()).toBe('| 分隔行不对 |\n|-|');
    const name = (what: string) => path.join(screenshotDir, `table-${language}-${scheme}-${width}-${what}.png`);
    await editCell(app, '1:1');
    await cell(app, '1:2').hover();
    await app.page.screenshot({ path: name('hover') });
    await cell(app, '0:1').hover();
    await app.page.screenshot({ path: name('header') });
    await cell(app, '1:1').locator('.cm-lp-table-cell-trigger').click();
    await app.page.locator('.cm-lp-table-actions').waitFor();
    await app.page.screenshot({ path: name('menu') });
    expect(app.problems).toEqual([]);
  });
});

/** Drags a handle by (dx, dy) with the mouse, from its middle (a row handle's left part: an add button ends it). */
async function drag(app: AppPage, handle: Locator, dx: number, dy: number): Promise<void> {
  const box = (await handle.boundingBox())!;
  const x = box.x + box.width * (dy === 0 ? 0.5 : 0.3);
  const y = box.y + box.height * 0.5;
  await app.page.mouse.move(x, y);
  await app.page.mouse.down();
  await app.page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  await app.page.mouse.move(x + dx, y + dy, { steps: 4 });
  await app.page.mouse.up();
}

async function openNoteWithBlankTable(app: AppPage, host: ServeHost): Promise<void> {
  const text = '# 每周计划\n\n|  |  |\n| --- | --- |\n|  |  |\n';
  await writeFile(noteFile(host, NOTE), text);
  await eventually(async () => (await editorText(app.page)) === text, 6000, 'the blank table from disk');
  await app.page.locator('.cm-lp-table-wrap--editable').first().waitFor();
}
