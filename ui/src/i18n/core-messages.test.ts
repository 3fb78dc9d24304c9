// The core's messages, read from its own sources, must all have English: a message the core
// gains without a translation would show Chinese in the English interface.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { createTranslator } from './translate';

const CORE = path.resolve(import.meta.dirname, '../../../core');
const CJK = /[\u3400-\u9fff\uff00-\uffef]/;
const STRING = String.raw`"((?:[^"\\]|\\.)*)"`;
// `fail("text")` or `fail("text" + detail)`; the detail is anything the call appends.
const FAIL_LITERAL = new RegExp(String.raw`\bfail\(\s*${STRING}\s*(\+)?`, 'g');
const FAIL_CONSTANT = /\bfail\(\s*(k\w+)\s*([+)])/g;
const CONSTANT = new RegExp(String.raw`\b(k\w+)\s*=\s*${STRING}`, 'g');

interface CoreMessage {
  text: string;
  /** Whether the core appends a detail (a path, a reason) to the text. */
  withDetail: boolean;
  file: string;
}

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      return sources(file);
    }
    return /\.(cpp|h)$/.test(entry.name) ? [file] : [];
  });
}

function withoutComments(code: string): string {
  return code.replace(/^\s*\/\/.*$/gm, '');
}

function coreMessages(): CoreMessage[] {
  const files = sources(CORE).map((file) => ({ file: path.relative(CORE, file), code: withoutComments(readFileSync(file, 'utf8')) }));
  const constants = new Map<string, string>();
  for (const { code } of files) {
    for (const [, name, text] of code.matchAll(CONSTANT)) {
      constants.set(name!, text!);
    }
  }
  const messages: CoreMessage[] = [];
  for (const { file, code } of files) {
    for (const match of code.matchAll(FAIL_LITERAL)) {
      messages.push({ text: match[1]!, withDetail: match[2] === '+', file });
    }
    for (const [, name, after] of code.matchAll(FAIL_CONSTANT)) {
      const text = constants.get(name!);
      if (text !== undefined) {
        messages.push({ text, withDetail: after === '+', file });
      }
    }
    // The shared fixed messages are answered from many places; all of them are messages.
    if (file === path.join('base', 'messages.h')) {
      for (const [, , text] of code.matchAll(CONSTANT)) {
        messages.push({ text: text!, withDetail: false, file });
      }
    }
  }
  return messages.filter((message) => CJK.test(message.text));
}

const english = createTranslator(() => 'en');

describe('the core messages', () => {
  const messages = coreMessages();

  it('are found in the core sources', () => {
    const texts = messages.map((message) => message.text);
    expect(texts).toContain('同一笔记本下已存在同名笔记');
    expect(texts).toContain('笔记不存在或已移到回收站');
    expect(texts).toContain('笔记不存在：');
  });

  it.each(messages.map((message) => [message.text, message] as const))('%s has English', (_text, message) => {
    const shown = message.withDetail ? `${message.text}a/b.md` : message.text;
    const translated = english.translateError(shown);
    expect(translated, `${message.file}: "${shown}"`).not.toMatch(CJK);
  });
});
