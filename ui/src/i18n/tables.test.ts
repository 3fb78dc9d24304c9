import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { LIBRARY_ICONS } from '../library/library-icons';
import { EDITOR_PHRASES_ZH } from './editor-phrases';
import { MAIN_TABLE, TABLE_TEMPLATE } from './main-table';
import { placeholdersOf } from './placeholders';
import { SINGULAR_TABLE } from './singular-table';

const SRC = path.resolve(import.meta.dirname, '..');

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      return sourceFiles(file);
    }
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [file] : [];
  });
}

// A call of `t` whose first argument is a quoted literal without interpolation.
const T_CALL = /(?<![\w.$])t\(\s*(?:'((?:\\.|[^'\\])*)'|"((?:\\.|[^"\\])*)"|`((?:\\.|[^`\\$])*)`)\s*[,)]/g;

function unquote(literal: string): string {
  return literal.replace(/\\(u\{[0-9a-fA-F]+\}|u[0-9a-fA-F]{4}|.)/g, (_whole, escaped: string) => {
    if (escaped.startsWith('u')) {
      return String.fromCodePoint(parseInt(escaped.replace(/[u{}]/g, ''), 16));
    }
    return ({ n: '\n', t: '\t', r: '\r' } as Record<string, string>)[escaped] ?? escaped;
  });
}

function translatedLiterals(): { text: string; file: string }[] {
  return sourceFiles(SRC).flatMap((file) =>
    [...readFileSync(file, 'utf8').matchAll(T_CALL)].map((match) => ({
      text: unquote(match[1] ?? match[2] ?? match[3] ?? ''),
      file: path.relative(SRC, file),
    })),
  );
}

function sorted(numbers: number[]): number[] {
  return [...new Set(numbers)].sort();
}

describe('the main table', () => {
  it('has an entry for every text the source passes to t as a literal', () => {
    const literals = translatedLiterals();
    // The scan itself must see the interface's texts, or the check below proves nothing.
    expect(literals.map((literal) => literal.text)).toContain('保存失败，已保留当前编辑：{0}');
    const missing = literals.filter((literal) => !Object.hasOwn(MAIN_TABLE, literal.text));
    expect(missing).toEqual([]);
  });

  it('has an entry for every library icon label', () => {
    expect(LIBRARY_ICONS.map((icon) => icon.label).filter((label) => !Object.hasOwn(MAIN_TABLE, label))).toEqual([]);
  });

  it('holds the table template under its source text', () => {
    expect(MAIN_TABLE[TABLE_TEMPLATE]).toBe('| Column 1 | Column 2 |\n| --- | --- |\n|  |  |');
  });

  it('uses the same placeholders in the English text as in the source', () => {
    const differing = Object.entries(MAIN_TABLE).filter(([key, english]) => sorted(placeholdersOf(key)).join() !== sorted(placeholdersOf(english)).join());
    expect(differing).toEqual([]);
  });

  it('leaves no Chinese in any English text', () => {
    const chinese = Object.entries(MAIN_TABLE).filter(([, english]) => /[\u3400-\u9fff]/.test(english));
    expect(chinese).toEqual([]);
  });
});

describe('the singular table', () => {
  it('translates only main-table texts, with their placeholders', () => {
    for (const [key, english] of Object.entries(SINGULAR_TABLE)) {
      expect(Object.hasOwn(MAIN_TABLE, key)).toBe(true);
      expect(sorted(placeholdersOf(english ?? ''))).toEqual(sorted(placeholdersOf(key)));
    }
  });
});

describe('the editor phrase table', () => {
  it('keeps the $ of phrases that count', () => {
    for (const [phrase, chinese] of Object.entries(EDITOR_PHRASES_ZH)) {
      expect(chinese.includes('$')).toBe(phrase.includes('$'));
    }
  });
});
