import { createServer, type Server } from 'node:http';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import type { AddressInfo } from 'node:net';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { NOTE_EDITOR } from './editor-text';
import { onDisk, openNoteWith as openSampleNoteWith, SAMPLE_NOTE as NOTE } from './sample-note';
import type { ServeHost } from './serve-host';
import { type AppPage, browserTestHosts, eventually, fileText, notebooksDir, noteFile, SCREEN_LOOKS, screenshotDir } from './ui-page';


const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = CRC_TABLE[(c ^ byte) & 0xff]! ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

/** A width × height RGB picture: four coloured quarters, so that a crop shows. */
function png(width: number, height: number): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows: number[] = [];
  for (let y = 0; y < height; y++) {
    rows.push(0);
    for (let x = 0; x < width; x++) {
      const left = x < width / 2;
      const top = y < height / 2;
      rows.push(...(top ? (left ? [231, 76, 60] : [52, 152, 219]) : left ? [46, 204, 113] : [241, 196, 15]));
    }
  }
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(Buffer.from(rows))), chunk('IEND', Buffer.alloc(0))]);
}

const PICTURE = png(400, 200);

let server: Server;
let pictureUrl: string;
const harness = browserTestHosts();

beforeAll(async () => {
  // A web address for the core to download the picture from.
  server = createServer((request, response) => {
    if (request.url === '/pic.png') {
      response.writeHead(200, { 'Content-Type': 'image/png' });
      response.end(PICTURE);
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  pictureUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}/pic.png`;
});

afterAll(async () => {
  await new Promise((resolve) => server?.close(resolve));
});

function content(page: Page) {
  return page.locator(NOTE_EDITOR);
}

function assetsDir(host: ServeHost): string {
  return path.join(notebooksDir(host), NOTE, 'assets');
}

async function assets(host: ServeHost): Promise<string[]> {
  return (await readdir(assetsDir(host)).catch(() => [])).sort();
}

/** Writes the note and its picture photo.png on disk and opens the note. */
async function openNoteWith(app: AppPage, host: ServeHost, text: string): Promise<void> {
  await mkdir(assetsDir(host), { recursive: true });
  await writeFile(path.join(assetsDir(host), 'photo.png'), PICTURE);
  await openSampleNoteWith(app, host, text);
}

async function pictureLoaded(page: Page): Promise<void> {
  await eventually(
    () => page.locator('.cm-lp-image').first().evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0),
    5000,
    'the picture loaded',
  );
}

/** Types the image slash command at the end of the note: the note page opens the insert-image dialog. */
async function openInsertDialog(page: Page, command = '/图片'): Promise<void> {
  await content(page).focus();
  await page.keyboard.press('Control+End');
  await page.keyboard.type(command);
  await page.locator('.tw-cm-slash-option').first().waitFor();
  // The list takes a key only after a short delay, against presses meant for the text.
  await page.waitForTimeout(150);
  await page.keyboard.press('Enter');
  await page.locator('.tw-media-dialog').waitFor();
}

interface EditorViewLike {
  state: { doc: { length: number } };
  coordsAtPos(pos: number): { left: number; top: number; bottom: number } | null;
}

/** Dispatches a drop (or a paste) of files or a URI list on the editor, at the end of its text. */
async function dropOn(page: Page, kind: 'drop' | 'paste', payload: { files?: { name: string; type: string; base64?: string; size?: number }[]; uriList?: string }) {
  await page.evaluate(
    ({ kind, payload }) => {
      const data = new DataTransfer();
      for (const file of payload.files ?? []) {
        const bytes = file.base64 ? Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0)) : new Uint8Array(file.size ?? 0);
        data.items.add(new File([bytes], file.name, { type: file.type }));
      }
      if (payload.uriList) {
        data.setData('text/uri-list', payload.uriList);
      }
      const target = document.querySelector('.tw-note__content .cm-content') as HTMLElement & { cmTile: { root: { view: EditorViewLike } } };
      // At the end of the text.
      const view = target.cmTile.root.view;
      const end = view.coordsAtPos(view.state.doc.length)!;
      const at = { clientX: end.left + 1, clientY: (end.top + end.bottom) / 2, bubbles: true, cancelable: true };
      if (kind === 'paste') {
        target.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      } else {
        target.dispatchEvent(new DragEvent('dragover', { ...at, dataTransfer: data }));
        target.dispatchEvent(new DragEvent('drop', { ...at, dataTransfer: data }));
      }
    },
    { kind, payload },
  );
}

describe('images in the editor (browser host)', () => {
  it('inserts a picture from a file and from a web address through the dialog, and shows refusals', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n');

    await openInsertDialog(page);
    const dialog = page.locator('.tw-media-dialog');
    expect(await dialog.locator('.tw-media-dialog__title').innerText()).toBe('插入图片');
    await page.screenshot({ path: path.join(screenshotDir, 'image-insert-dialog-zh-light.png') });
    const fileInput = dialog.locator('input[type=file]');
    // A file that is no picture by its type, then one the core refuses by its content.
    await fileInput.setInputFiles({ name: 'notes.png', mimeType: 'text/plain', buffer: Buffer.from('text') });
    await eventually(async () => (await dialog.locator('.tw-media-error').innerText()) === '请选择 PNG、JPG/JPEG、GIF、WebP、BMP 或 SVG 图片', 3000, 'the type refusal');
    await fileInput.setInputFiles({ name: 'fake.png', mimeType: 'image/png', buffer: Buffer.from('not a picture') });
    await eventually(async () => (await dialog.locator('.tw-media-error').innerText()) === '不是支持的图片文件', 5000, "the core's refusal");
    expect(await assets(host)).toEqual(['photo.png']);
    await fileInput.setInputFiles({ name: 'sunrise.png', mimeType: 'image/png', buffer: PICTURE });
    await dialog.waitFor({ state: 'detached' });
    // The browser gives the page no path: the picture travels as a data URL, stored as image.png.
    await onDisk(host, '# 每周计划\n![sunrise](assets/image.png)');
    expect(await assets(host)).toEqual(['image.png', 'photo.png']);

    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await openInsertDialog(page);
    const address = dialog.getByLabel('图片地址');
    await address.fill('ftp://example.com/a.png');
    await address.press('Enter');
    await eventually(async () => (await dialog.locator('.tw-media-error').innerText()) === '请输入有效的 http 或 https 图片地址', 3000, 'the address refusal');
    await address.fill(pictureUrl);
    await address.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await onDisk(host, '# 每周计划\n![sunrise](assets/image.png)\n![图片](<assets/image (2).png>)');
    expect(await assets(host)).toEqual(['image (2).png', 'image.png', 'photo.png']);
    await pictureLoaded(page);
    expect(await page.locator('.cm-lp-image').count()).toBe(2);
    expect(app.problems).toEqual([]);
  });

  it('inserts pasted and dropped pictures and refuses a dropped one over 20 MB', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const page = app.page;
    const alerts: string[] = [];
    page.on('dialog', (alert) => {
      alerts.push(alert.message());
      void alert.accept();
    });
    await openNoteWith(app, host, '# 每周计划\n');
    await content(page).focus();
    await page.keyboard.press('Control+End');

    const base64 = PICTURE.toString('base64');
    await dropOn(page, 'paste', { files: [{ name: 'pasted.png', type: 'image/png', base64 }] });
    await onDisk(host, '# 每周计划\n![pasted](assets/image.png)');

    await dropOn(page, 'drop', { files: [{ name: 'huge.png', type: 'image/png', size: 25 * 1024 * 1024 }] });
    await eventually(async () => alerts.length === 1, 3000, 'the size alert');
    expect(alerts).toEqual(['插入图片失败：图片不能超过 20MB']);

    // The desktop web view gives files dropped from the desktop as a URI list of local paths.
    const local = path.join(host.home, 'my photo.png');
    await writeFile(local, PICTURE);
    await dropOn(page, 'drop', { uriList: `# from the file manager\r\nfile://${encodeURI(local)}` });
    await onDisk(host, '# 每周计划\n![pasted](assets/image.png)\n![my photo](<assets/my photo.png>)');
    expect(await assets(host)).toEqual(['image.png', 'my photo.png', 'photo.png']);
    expect(alerts).toHaveLength(1);
    expect(app.problems).toEqual([]);
  });

  it('resizes with a corner handle, crops through the dialog and resets, writing the alt text', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n\n正文\n\n![风景](assets/photo.png)\n');
    await pictureLoaded(page);
    const wrap = page.locator('.cm-lp-image-wrap');
    expect(Math.round((await wrap.boundingBox())!.width)).toBe(400);
    expect(await page.locator('.cm-lp-image').getAttribute('draggable')).toBe('false');

    // Pressing the picture selects its source.
    await page.locator('.cm-lp-image').click();
    await eventually(async () => (await wrap.getAttribute('class'))!.includes('is-selected'), 2000, 'the selected picture');
    // Typing elsewhere keeps the loaded picture as it is.
    await page.locator('.cm-lp-image').evaluate((img) => img.setAttribute('data-probe', 'kept'));
    await content(page).locator('.cm-line', { hasText: '正文' }).click();
    await page.keyboard.press('End');
    await page.keyboard.type('！');
    await onDisk(host, '# 每周计划\n\n正文！\n\n![风景](assets/photo.png)\n');
    expect(await page.locator('.cm-lp-image').getAttribute('data-probe')).toBe('kept');
    expect(await wrap.getAttribute('class')).not.toContain('is-selected');

    await wrap.hover();
    const handle = (await page.locator('.tw-image-handle-se').boundingBox())!;
    await page.mouse.move(handle.x + handle.width / 2, handle.y + handle.height / 2);
    await page.mouse.down();
    await page.mouse.move(handle.x + handle.width / 2 + 50, handle.y + handle.height / 2, { steps: 3 });
    await page.mouse.move(handle.x + handle.width / 2 + 100, handle.y + handle.height / 2, { steps: 3 });
    expect(await page.locator('.tw-image-dimensions').innerText()).toBe('480 × 240');
    await page.mouse.up();
    await onDisk(host, '# 每周计划\n\n正文！\n\n![风景|480](assets/photo.png)\n');
    expect(Math.round((await wrap.boundingBox())!.width)).toBe(480);
    // The resized picture is the same element: resizing does not reload it.
    expect(await page.locator('.cm-lp-image').getAttribute('data-probe')).toBe('kept');

    await wrap.hover();
    await page.locator('.tw-media-icon[aria-label="裁剪图片"]').click();
    const dialog = page.locator('.tw-media-dialog.is-crop');
    const apply = dialog.getByRole('button', { name: '应用裁剪' });
    await eventually(() => apply.isEnabled(), 3000, 'the picture in the crop dialog');
    await dialog.locator('select').selectOption('1');
    await page.screenshot({ path: path.join(screenshotDir, 'image-crop-dialog-zh-light.png') });
    // Move the square box by a quarter of the picture to the right.
    const stage = (await dialog.locator('.tw-media-crop-stage').boundingBox())!;
    const box = (await dialog.locator('.tw-media-crop-box').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + stage.width / 4, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();
    await apply.click();
    await dialog.waitFor({ state: 'detached' });
    await onDisk(host, '# 每周计划\n\n正文！\n\n![风景|480|crop=0.5,0,0.5,1](assets/photo.png)\n');
    await eventually(async () => Math.round((await page.locator('.tw-image-frame').boundingBox())!.height) === 480, 3000, 'a square frame');
    await page.screenshot({ path: path.join(screenshotDir, 'image-widget-zh-light.png') });

    await wrap.hover();
    await page.locator('.tw-media-icon[aria-label="恢复原图"]').click();
    await onDisk(host, '# 每周计划\n\n正文！\n\n![风景](assets/photo.png)\n');
    expect(Math.round((await wrap.boundingBox())!.width)).toBe(400);
    expect(app.problems).toEqual([]);
  });

  it('shows the error line for a picture that cannot load, leaving the source alone', async () => {
    const host = await harness.start();
    const app = await harness.open(host);
    const page = app.page;
    await openNoteWith(app, host, '# 每周计划\n\n![坏图](assets/missing.png)\n');
    const error = page.locator('.tw-image-error');
    await error.waitFor({ state: 'visible' });
    expect(await error.innerText()).toBe('图片无法加载，请检查附件或图片地址');
    expect(await fileText(noteFile(host, NOTE))).toBe('# 每周计划\n\n![坏图](assets/missing.png)\n');
  });

  it.each(SCREEN_LOOKS)('takes screenshots in %s %s at %d px', async (language, scheme, width) => {
    const host = await harness.start();
    const app = await harness.open(host, { colorScheme: scheme, width, language });
    const page = app.page;
    const name = (what: string) => path.join(screenshotDir, `image-${language}-${scheme}-${width}-${what}.png`);
    await openNoteWith(app, host, '# 每周计划\n\n![风景|320|crop=0.1,0.1,0.6,0.8](assets/photo.png)\n\n![坏图](assets/missing.png)\n');
    await pictureLoaded(page);
    await page.locator('.cm-lp-image').first().click();
    await page.screenshot({ path: name('widget') });
    await page.locator('.tw-media-icon').first().click();
    await eventually(() => page.locator('.tw-media-dialog.is-crop').getByRole('button').last().isEnabled(), 3000, 'the crop dialog');
    await page.screenshot({ path: name('crop') });
    await page.keyboard.press('Escape');
    await page.locator('.tw-media-dialog').waitFor({ state: 'detached' });
    await openInsertDialog(page, language === 'en' ? '/image' : '/图片');
    await page.locator('.tw-media-dialog').getByRole('textbox').fill('ftp://x');
    await page.locator('.tw-media-dialog').getByRole('textbox').press('Enter');
    await page.locator('.tw-media-error').filter({ hasText: /./ }).waitFor();
    await page.screenshot({ path: name('insert') });
  });
});
