/*
 * Holds fixed message texts as compile-time C strings that operations pass to
 * LibraryError::message through fail; being inline constexpr in a header, each has one definition
 * shared by every file that includes it.
 */
#pragma once

namespace twe::base {

// Fixed messages that several operations answer with.
inline constexpr const char* kLinkOrSpecialFile = "不支持符号链接或特殊文件";
inline constexpr const char* kNoteNotFound = "笔记不存在";
inline constexpr const char* kNotebookNotFound = "笔记本不存在";
inline constexpr const char* kTargetNotebookNotFound = "目标笔记本不存在";
inline constexpr const char* kInvalidFileName = "无效文件名";
inline constexpr const char* kInvalidImportPath = "无效导入路径";
inline constexpr const char* kUnsafeRelativePath = "文件包含不安全的相对路径";
inline constexpr const char* kInvalidBackupFile = "备份文件无效或过大";
inline constexpr const char* kOperationTooLarge = "单次操作最多支持 256 MB";
inline constexpr const char* kPdfFailed = "PDF 生成失败或已取消";

} // namespace twe::base
