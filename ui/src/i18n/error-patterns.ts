// Recognising a message built from a table text with placeholders, such as a core message
// followed by a path: the literal parts must match exactly, each placeholder takes any text.
import { MAIN_TABLE, type SourceText } from './main-table';
import { placeholdersOf } from './placeholders';

/** Keys whose placeholder usually holds another message, which is translated as well. */
const NESTED: ReadonlySet<SourceText> = new Set<SourceText>([
  '无法读取笔记：{0}',
  '草稿恢复缓存写入失败：{0}',
  '保存失败，已保留当前编辑：{0}',
  '尚未保存，窗口保持打开：{0}',
  '无法打开链接：{0}',
  '插入图片失败：{0}',
]);

export interface ErrorPattern {
  key: SourceText;
  english: string;
  /** Whether the matched texts are translated before they are filled in. */
  nested: boolean;
  /** Anchored at both ends; one lazy group per placeholder, in order of appearance. */
  regex: RegExp;
  /** The placeholder number of each group. */
  slots: number[];
}

function escapeRegex(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function compile(key: SourceText): ErrorPattern {
  const literals = key.split(/\{\d+\}/);
  return {
    key,
    english: MAIN_TABLE[key],
    nested: NESTED.has(key),
    regex: new RegExp(`^${literals.map(escapeRegex).join('([\\s\\S]*?)')}$`),
    slots: placeholdersOf(key),
  };
}

let compiled: readonly ErrorPattern[] | undefined;

/** Every main-table key with placeholders as a pattern, in table order. */
export function errorPatterns(): readonly ErrorPattern[] {
  compiled ??= (Object.keys(MAIN_TABLE) as SourceText[]).filter((key) => placeholdersOf(key).length > 0).map(compile);
  return compiled;
}

/** The first pattern that matches the whole message, with its arguments by placeholder number. */
export function matchErrorPattern(message: string): { pattern: ErrorPattern; args: string[] } | null {
  for (const pattern of errorPatterns()) {
    const match = pattern.regex.exec(message);
    if (match) {
      const args: string[] = [];
      pattern.slots.forEach((slot, group) => {
        args[slot] ??= match[group + 1] ?? '';
      });
      return { pattern, args };
    }
  }
  return null;
}
