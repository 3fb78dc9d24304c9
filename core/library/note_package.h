#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <optional>
#include <string>

namespace twe::library {

// A directory not named with a leading "." that holds an entry named like itself plus ".md".
bool is_note_package(const std::filesystem::path& dir);
// The entry whose existence (following links) makes the directory `dir` a note
// package: its name plus ".md", or ".md" alone when the name is not UTF-8. None
// for a UTF-8 name that begins with ".".
std::optional<std::filesystem::path> package_marker(const std::filesystem::path& dir);
// The note's Markdown file: the package's name with ".md" appended, inside it.
std::filesystem::path note_markdown_path(const std::filesystem::path& package);
// Checks a package and creates its missing `assets`, `versions` and `.note.json`.
// "笔记不存在或已移到回收站" when `dir` is not a note package.
base::Status ensure_note_package(const std::filesystem::path& dir);

inline constexpr const char* kNoteMissing = "笔记不存在或已移到回收站";

} // namespace twe::library
