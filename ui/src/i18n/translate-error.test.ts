import { describe, expect, it } from 'vitest';
import { createTranslator } from './translate';

const english = createTranslator(() => 'en');
const chinese = createTranslator(() => 'zh-CN');

const CONFLICT = 'CONFLICT: 笔记已被其他窗口或软件修改，原文件未覆盖';
const CONFLICT_EN = 'CONFLICT: Another window or app modified this note. The original file was not overwritten.';

describe('translateError in English', () => {
  it.each([
    ['a fixed core message', '同一笔记本下已存在同名笔记', 'A note with this name already exists in this notebook.'],
    ['the message recognised by content', '笔记不存在或已移到回收站', 'The note does not exist or has been moved to Trash.'],
    ['a message followed by a path', '笔记不存在：工作/周报', 'The note does not exist: 工作/周报'],
    ['a path holding the pattern text itself', '目标已存在：a/目标已存在：b', 'The destination already exists: a/目标已存在：b'],
    ['an empty path', '笔记本不存在：', 'The notebook does not exist: '],
    ['a message with a colon and blank before the text', '图片下载失败: The requested URL returned error: 404', 'Image download failed: The requested URL returned error: 404'],
    ['the conflict message', CONFLICT, CONFLICT_EN],
    ['a conflict with an unknown text passes through', 'CONFLICT: 别的说法', 'CONFLICT: 别的说法'],
    ['the one English core message', 'Unsupported language', 'Unsupported language'],
    ['an operating-system error', 'Permission denied (os error 13)', 'Permission denied (os error 13)'],
    ['a JSON reader error', '[json.exception.parse_error.101] parse error at line 1, column 2', '[json.exception.parse_error.101] parse error at line 1, column 2'],
    ['a fixed message with more text is no match', '无效路径 x', '无效路径 x'],
    ['an Error: prefix keeps its word and translates the rest', 'Error: 无效路径', 'Error: Invalid path.'],
    ['a doubled Error: prefix', 'Error: Error: 路径不存在', 'Error: Error: The path does not exist.'],
    ['a page text with two placeholders', '已导入 3 篇笔记到「工作」', 'Imported 3 notes into “工作”'],
  ])('%s', (_case, message, expected) => {
    expect(english.translateError(message)).toBe(expected);
  });

  it.each([
    ['a close failure holding the conflict', `尚未保存，窗口保持打开：${CONFLICT}`, `Not saved; the window will stay open: ${CONFLICT_EN}`],
    ['a read failure holding a path message', '无法读取笔记：笔记不存在：a/b', 'Cannot read the note: The note does not exist: a/b'],
    ['a save failure holding an unknown text', '保存失败，已保留当前编辑：disk full', 'Save failed. Your edits are preserved: disk full'],
    ['a draft cache failure holding an Error: text', '草稿恢复缓存写入失败：Error: 无效的写入路径', 'Cannot cache the draft for recovery: Error: Invalid write path.'],
    ['a link failure', '无法打开链接：不支持的文件操作', 'Cannot open the link: Unsupported file operation.'],
    ['an image failure', '插入图片失败：图片格式无效或超过 20MB', 'Failed to insert image: The image format is invalid or the image exceeds 20 MB.'],
    ['two levels deep', '保存失败，已保留当前编辑：无法读取笔记：无效路径', 'Save failed. Your edits are preserved: Cannot read the note: Invalid path.'],
  ])('translates the inner message of %s', (_case, message, expected) => {
    expect(english.translateError(message)).toBe(expected);
  });

  it('does not translate the text matched by other patterns', () => {
    expect(english.translateError('目标已存在：无效路径')).toBe('The destination already exists: 无效路径');
  });

  it.each([
    ['an Error object', new Error('版本不存在'), 'The version does not exist.'],
    ['a thrown string', '版本不存在', 'The version does not exist.'],
    ['any other value', 42, '42'],
    ['null', null, 'null'],
  ])('takes the message of %s', (_case, error, expected) => {
    expect(english.translateError(error)).toBe(expected);
  });
});

describe('translateError in Chinese', () => {
  it.each([
    ['a core message', '无效路径'],
    ['a nested message', `尚未保存，窗口保持打开：${CONFLICT}`],
    ['an Error: prefix', 'Error: 无效路径'],
  ])('returns %s unchanged', (_case, message) => {
    expect(chinese.translateError(message)).toBe(message);
  });

  it('takes the message of an Error object', () => {
    expect(chinese.translateError(new Error('版本不存在'))).toBe('版本不存在');
  });
});
