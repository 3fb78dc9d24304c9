import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { CDPSession } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import { editorText, onDisk, openNoteWith, SAMPLE_NOTE as NOTE } from './sample-note';
import { type AppPage, browserTestHosts, eventually, fileText, noteFile, row, screenshotDir } from './ui-page';

const harness = browserTestHosts();

const start = () => harness.start();
const open = harness.open;

function content(app: AppPage) {
  return app.page.locator(NOTE_EDITOR);
}

async function compose(cdp: CDPSession, steps: string[], committed: string): Promise<void> {
  for (const step of steps) {
    await cdp.send('Input.imeSetComposition', { text: step, selectionStart: step.length, selectionEnd: step.length });
  }
  await cdp.send('Input.insertText', { text: committed });
}

describe('the Markdown editor in the browser host', () => {
  it('writes exactly the Markdown of shortcuts, toolbar-free commands and slash commands', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, '# 每周计划\n');
    const keys = app.page.keyboard;
    await keys.press('Control+End');
    await keys.type('plain ');
    await keys.press('Control+b');
    await keys.type('bold');
    await keys.press('ArrowRight');
    await keys.press('ArrowRight');
    await keys.type(' and ');
    await keys.press('Control+i');
    await keys.type('it');
    await keys.press('End');
    await keys.press('Enter');
    await keys.type('- one');
    await keys.press('Enter');
    await keys.type('two');
    await keys.press('Enter');
    // Enter on the blank item ends the list.
    await keys.press('Enter');
    await keys.type('/标题2');
    await app.page.locator('.tw-cm-slash-option').first().waitFor();
    // The list takes a key only after a short delay, against presses meant for the text.
    await app.page.waitForTimeout(150);
    await keys.press('Enter');
    await keys.type('小节');
    await keys.press('Enter');
    await keys.type('/任务');
    await app.page.locator('.tw-cm-slash-option', { hasText: '/任务' }).click();
    await keys.type('待办');
    const expected = '# 每周计划\nplain **bold** and *it*\n- one\n- two\n## 小节\n- [ ] 待办';
    await eventually(async () => (await editorText(app.page)) === expected, 3000, 'the typed text');
    await onDisk(host, expected);
    expect(await app.page.locator('.cm-lp-strong', { hasText: 'bold' }).count()).toBe(1);
    expect(await app.page.locator('.cm-lp-taskbox').count()).toBe(1);
    expect(app.problems).toEqual([]);
  });

  it.each([
    ['zh-CN', ['/粗体', '/斜体', '/下划线', '/删除线', '/高亮', '/行内公式', '/链接'], '**x**\n*x*\n<u>x</u>\n~~x~~\n==x==\n$x$\n[x链接文字](https://)'],
    ['en', ['/bold', '/underline', '/highlight'], '**x**\n<u>x</u>\n==x=='],
  ] as const)('leaves the caret between the pairs of the inline slash entries in %s', async (language, entries, expected) => {
    const host = await start();
    const app = await open(host, { language });
    await openNoteWith(app, host, '# 每周计划\n');
    const keys = app.page.keyboard;
    await keys.press('Control+End');
    for (const [index, entry] of entries.entries()) {
      if (index > 0) {
        await keys.press('End');
        await keys.press('Enter');
      }
      await keys.type(entry);
      // Another entry's detail can match too and come first: the option is chosen by its label,
      // after the short delay before the list takes a choice.
      const option = app.page.locator('.tw-cm-slash-option', { hasText: entry });
      await option.waitFor();
      await app.page.waitForTimeout(150);
      await option.click();
      await keys.type('x');
    }
    await eventually(async () => (await editorText(app.page)) === `# 每周计划\n${expected}`, 3000, 'the typed text').catch(async (error: unknown) => {
      expect(await editorText(app.page)).toBe(`# 每周计划\n${expected}`);
      throw error;
    });
    await onDisk(host, `# 每周计划\n${expected}`);
    expect(app.problems).toEqual([]);
  });

  it('opens no slash list after a letter, and ticks a task box by clicking it', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, '# 每周计划\n- [ ] a\n');
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('a/b');
    await app.page.waitForTimeout(300);
    expect(await app.page.locator('.tw-cm-slash-option').count()).toBe(0);
    await app.page.locator('.cm-lp-taskbox').click();
    await onDisk(host, '# 每周计划\n- [x] a\na/b');
  });

  it.each([
    ['in plain text', '# 每周计划\n正文', '正文'.length, '# 每周计划\n正文你好'],
    ['right after a bold run', '# 每周计划\n**粗体**', '**粗体**'.length, '# 每周计划\n**粗体**你好'],
    ['inside a bold run', '# 每周计划\n**粗体**', '**粗'.length, '# 每周计划\n**粗你好体**'],
    ['after a task box', '# 每周计划\n- [ ] ', '- [ ] '.length, '# 每周计划\n- [ ] 你好'],
    ['after an inline formula', '# 每周计划\n$x$ ', '$x$ '.length, '# 每周计划\n$x$ 你好'],
    ['on an empty line', '# 每周计划\n', 0, '# 每周计划\n你好'],
  ])('inserts exactly the committed text of an input method %s', async (_name, text, column, expected) => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, text);
    await app.page.keyboard.press('Control+End');
    await content(app).evaluate((element, at) => {
      const view = (element as any).cmTile.root.view;
      view.dispatch({ selection: { anchor: view.state.doc.line(2).from + at } });
    }, column);
    const cdp = await app.context.newCDPSession(app.page);
    await compose(cdp, ['n', 'ni', 'ni h', 'ni ha', 'ni hao'], '你好');
    await onDisk(host, expected);
    expect(await editorText(app.page)).toBe(expected);
  });

  it('applies a change made on disk during a composition only after it, keeping the committed text', async () => {
    const host = await start();
    const app = await open(host);
    await openNoteWith(app, host, '# 每周计划\n第一行\n');
    await content(app).evaluate((element) => {
      const view = (element as any).cmTile.root.view;
      view.dispatch({ selection: { anchor: view.state.doc.line(2).to } });
    });
    const cdp = await app.context.newCDPSession(app.page);
    await cdp.send('Input.imeSetComposition', { text: 'zhong', selectionStart: 5, selectionEnd: 5 });
    await writeFile(noteFile(host, NOTE), '# 每周计划\n第一行\n另一个程序加的\n');
    // The window rereads open notes every 2.5 s; the composition stays open across one reread.
    await app.page.waitForTimeout(3500);
    expect(await editorText(app.page)).toBe('# 每周计划\n第一行zhong\n');
    await cdp.send('Input.imeSetComposition', { text: 'zhongwen', selectionStart: 8, selectionEnd: 8 });
    await cdp.send('Input.insertText', { text: '中文' });
    const expected = '# 每周计划\n第一行中文\n另一个程序加的\n';
    await eventually(async () => (await editorText(app.page)) === expected, 3000, 'the merged text');
    await onDisk(host, expected);
  });

  it('opens a 1 MB note and accepts typing at its end', async () => {
    const host = await start();
    const app = await open(host);
    const paragraph = '这是一段用于测试大文档的文字，包含 **粗体**、`代码` 和 [链接](https://example.org)。\n\n';
    const big = '# 每周计划\n' + paragraph.repeat(Math.ceil((1024 * 1024) / Buffer.byteLength(paragraph)));
    await writeFile(noteFile(host, NOTE), big);
    await row(app.page, NOTE).click();
    await eventually(async () => (await editorText(app.page)).length === big.length, 15000, 'the big note in the editor');
    await content(app).focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('结尾');
    await eventually(async () => (await fileText(noteFile(host, NOTE)))?.endsWith('\n\n结尾'), 8000, 'the typing on disk');
    expect(await app.page.locator('.cm-line').count()).toBeLessThan(400);
  });

  const SAMPLES = [
    '开始使用/从这里开始',
    '开始使用/编辑与排版示例',
    '开始使用/图片、公式与资料',
    '开始使用/保存、导入与备份',
    '工作与计划/每周计划',
    '工作与计划/项目示例/项目简报',
    '工作与计划/项目示例/会议记录',
    '学习与记录/阅读笔记',
    '学习与记录/每日复盘',
  ];
  // Markers the live preview must never show outside code: emphasis, strike, highlight, HTML
  // tags for underline, colour and marks, link destinations, heading and quote marks.
  const SHOWN_MARKER = /\*\*|~~|==|<\/?(?:u|mark|span|div)\b|\]\(|^#{1,6}\s|^>\s/;

  it.each(['light', 'dark'] as const)('shows every sample note without its Markdown markers, in %s', async (scheme) => {
    const host = await start();
    const app = await open(host, { colorScheme: scheme, width: 1280 });
    await row(app.page, '工作与计划/项目示例').click();
    for (const [index, note] of SAMPLES.entries()) {
      await row(app.page, note).click();
      await eventually(async () => (await editorText(app.page)).startsWith(`# ${note.split('/').pop()}`), 5000, `the sample ${note}`);
      await app.page.waitForTimeout(400);
      await app.page.screenshot({ path: path.join(screenshotDir, `sample-${index + 1}-${scheme}.png`) });
      // Lines are drawn only near the view: scroll through the note, reading each drawn line.
      const shown: string[] = await app.page.evaluate(async () => {
        const scroller = document.querySelector('.tw-note__content .cm-scroller') as HTMLElement;
        const texts = new Set<string>();
        for (let top = 0; ; top += scroller.clientHeight / 2) {
          scroller.scrollTop = top;
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          const view = scroller.getBoundingClientRect();
          for (const line of Array.from(scroller.querySelectorAll<HTMLElement>('.cm-content > .cm-line:not(.cm-lp-codeblock-line)'))) {
            // Lines drawn beyond the visible part are not decorated until scrolled to.
            const box = line.getBoundingClientRect();
            if (box.bottom <= view.top || box.top >= view.bottom) {
              continue;
            }
            // What is drawn (CSS-hidden markers excluded), less inline code, which shows its text as written.
            let text = line.innerText;
            for (const code of Array.from(line.querySelectorAll<HTMLElement>('.cm-lp-code'))) {
              text = text.replace(code.innerText, '');
            }
            texts.add(text);
          }
          if (top + scroller.clientHeight >= scroller.scrollHeight) {
            return [...texts];
          }
        }
      });
      expect(shown.filter((line) => SHOWN_MARKER.test(line)), note).toEqual([]);
    }
    expect(app.problems).toEqual([]);
  });

  it('switches the language of a code block and copies its code', async () => {
    const host = await start();
    const app = await open(host);
    await app.context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await openNoteWith(app, host, '# 每周计划\n```js\nconst a = 1;\nconst b = 2;\n```\n');
    await app.page.locator('.cm-lp-code-language').selectOption('python');
    await onDisk(host, '# 每周计划\n```python\nconst a = 1;\nconst b = 2;\n```\n');
    await app.page.locator('.cm-lp-code-copy').click();
    await expect.poll(() => app.page.evaluate(() => navigator.clipboard.readText())).toBe('const a = 1;\nconst b = 2;');
    await app.page.locator('.cm-lp-code-copy', { hasText: '已复制' }).waitFor();
  });

  it.each([
    ['light', 1280],
    ['dark', 1280],
    ['light', 760],
    ['dark', 760],
  ] as const)('takes screenshots in %s at %d px', async (scheme, width) => {
    const host = await start();
    const app = await open(host, { colorScheme: scheme, width });
    await row(app.page, '开始使用/编辑与排版示例').click();
    await content(app).waitFor();
    await app.page.waitForTimeout(600);
    await app.page.screenshot({ path: path.join(screenshotDir, `editor-${scheme}-${width}.png`) });
    await content(app).focus();
    await app.page.keyboard.press('Control+End');
    await app.page.keyboard.type('\n/');
    await app.page.locator('.tw-cm-slash-option').first().waitFor();
    await app.page.screenshot({ path: path.join(screenshotDir, `editor-${scheme}-${width}-slash.png`) });
    expect(app.problems).toEqual([]);
  });
});
