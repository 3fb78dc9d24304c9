// The sample library's note that the editing tests write, open and read back, and the steps they
// share: the editor's text, opening the note with a given text, and waiting for a text on disk.
import { writeFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';
import { EDITOR_TEXT_EXPRESSION, NOTE_EDITOR } from './editor-text';
import type { ServeHost } from './serve-host';
import { type AppPage, eventually, fileText, noteFile, row } from './ui-page';

export const SAMPLE_NOTE = '工作与计划/每周计划';

/** The note editor's whole text, markers included. */
export async function editorText(page: Page): Promise<string> {
  const text: string | null = await page.evaluate(EDITOR_TEXT_EXPRESSION);
  if (text === null) {
    throw new Error('no editor view');
  }
  return text;
}

/** Writes the note's text on disk, opens the note and waits for the editor to show that text and take the focus. */
export async function openNoteWith(app: AppPage, host: ServeHost, text: string): Promise<void> {
  await writeFile(noteFile(host, SAMPLE_NOTE), text);
  await row(app.page, SAMPLE_NOTE).click();
  await eventually(async () => (await editorText(app.page)) === text, 5000, 'the note in the editor');
  await app.page.locator(NOTE_EDITOR).first().focus();
}

/** Waits until the note's file holds `expected`. */
export async function onDisk(host: ServeHost, expected: string): Promise<void> {
  await eventually(async () => (await fileText(noteFile(host, SAMPLE_NOTE))) === expected, 5000, `the text on disk: ${JSON.stringify(expected)}`);
}
