import { type ChildProcess, spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { automationBinary, editorText, END_KEY, privateHome, screensDir, withControl } from './desktop-app';
import { findElement, type Session, startSession, waitFor } from './webdriver';

const NOTE = '工作与计划/每周计划';

function noteDir(home: string): string {
  return path.join(home, '.local/share/TarnwickEditor/Notebooks', NOTE);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function pngChunk(type: string, data: Buffer): Buffer {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  let c = 0xffffffff;
  for (const byte of body) {
    c = CRC_TABLE[(c ^ byte) & 0xff]! ^ (c >>> 8);
  }
  const frame = Buffer.alloc(8);
  frame.writeUInt32BE(data.length, 0);
  frame.writeUInt32BE((c ^ 0xffffffff) >>> 0, 4);
  return Buffer.concat([frame.subarray(0, 4), body, frame.subarray(4)]);
}

/** A solid width × height RGB picture. */
function png(width: number, height: number, rgb: [number, number, number]): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.from([0, ...Array.from({ length: width }, () => rgb).flat()]);
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, pngChunk('IHDR', header), pngChunk('IDAT', deflateSync(pixels)), pngChunk('IEND', Buffer.alloc(0))]);
}

/** The size a PNG file declares in its header. */
function pngSize(bytes: Buffer): { width: number; height: number } {
  expect(bytes.subarray(1, 4).toString('ascii')).toBe('PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

describe('images in the desktop app', () => {
  let home: string;
  let env: NodeJS.ProcessEnv;
  let removeHome: () => Promise<void>;
  let session: Session | undefined;
  let clipboardOwner: ChildProcess | undefined;

  beforeAll(async () => {
    ({ home, env, remove: removeHome } = await privateHome('twe-desktop-image-'));
  });

  afterAll(async () => {
    clipboardOwner?.kill();
    await session?.close();
    await removeHome?.();
  });

  it('inserts a local picture as the native dialog would, and pastes a picture from the system clipboard', async () => {
    session = await startSession(automationBinary, env);
    const rowId = await waitFor(() => findElement(session!, `.tw-sidebar [data-tree-path="${NOTE}"]`), 'the note row');
    await session.request('POST', `/element/${rowId}/click`, {});
    const sample = await waitFor(() => editorText(session!), 'the sample note in the editor');
    await session.request('POST', `/element/${await findElement(session, '.tw-note__content .cm-content')}/click`, {});
    await withControl(session, END_KEY);

    // A path chosen in the native open dialog reaches the editor handle's insertion, which stores
    // it through the core; a file dropped from the desktop arrives the same way, as a file URI.
    // The end of the long sample in view, where the picture is dropped.
    await session.execute(
      `const view = document.querySelector('.tw-note__content .cm-content').cmTile.root.view;
       view.dispatch({ selection: { anchor: view.state.doc.length }, scrollIntoView: true });`,
    );
    await waitFor(
      async () =>
        session!.execute(
          `const view = document.querySelector('.tw-note__content .cm-content').cmTile.root.view;
           return view.coordsAtPos(view.state.doc.length) !== null;`,
        ),
      'the end of the note in view',
    );
    const local = path.join(home, 'sunset photo.png');
    await writeFile(local, png(300, 150, [230, 120, 40]));
    await session.execute(
      `const data = new DataTransfer();
       data.setData('text/uri-list', arguments[0]);
       const target = document.querySelector('.tw-note__content .cm-content');
       const view = target.cmTile.root.view;
       const end = view.coordsAtPos(view.state.doc.length);
       const at = { clientX: end.left + 1, clientY: (end.top + end.bottom) / 2, bubbles: true, cancelable: true, dataTransfer: data };
       target.dispatchEvent(new DragEvent('dragover', at));
       target.dispatchEvent(new DragEvent('drop', at));`,
      [`file://${encodeURI(local)}`],
    );
    const dropped = `${sample}![sunset photo](<assets/sunset photo.png>)`;
    await waitFor(async () => (await readFile(path.join(noteDir(home), '每周计划.md'), 'utf8')) === dropped, 'the dropped picture in the note', 8000);
    expect(await readFile(path.join(noteDir(home), 'assets', 'sunset photo.png'))).toEqual(await readFile(local));

    // WebKitGTK gives the paste event no picture: the page asks the host for the clipboard's.
    clipboardOwner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', 'image/png', '-i'], { env, stdio: ['pipe', 'ignore', 'inherit'] });
    clipboardOwner.stdin!.end(png(120, 80, [40, 120, 230]));
    await new Promise((resolve) => setTimeout(resolve, 500));
    await withControl(session, END_KEY);
    await withControl(session, 'v');
    const pasted = `${dropped}\n![图片](assets/image.png)`;
    await waitFor(async () => (await readFile(path.join(noteDir(home), '每周计划.md'), 'utf8')) === pasted, 'the pasted picture in the note', 8000);
    expect(pngSize(await readFile(path.join(noteDir(home), 'assets', 'image.png')))).toEqual({ width: 120, height: 80 });
    expect((await readdir(path.join(noteDir(home), 'assets'))).sort()).toEqual(['image.png', 'sunset photo.png']);

    // Both pictures load through the asset scheme.
    await waitFor(
      async () =>
        (await session!.execute(
          'return [...document.querySelectorAll(".cm-lp-image")].filter((img) => img.complete && img.naturalWidth > 0).length;',
        )) === 2,
      'the pictures loaded',
      8000,
    );
    mkdirSync(screensDir, { recursive: true });
    await writeFile(path.join(screensDir, 'image-desktop.png'), Buffer.from((await session.request('GET', '/screenshot')) as string, 'base64'));
  });
});
