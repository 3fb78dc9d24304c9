#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace twe::library {

// Names of items created without a usable one.
inline constexpr const char* kUntitledNote = "未命名笔记";
inline constexpr const char* kNewNotebook = "新建笔记本";

// Writes the default `.notebook.json` into `dir` unless it already has one;
// the system's error when whether it has one cannot be told.
base::Status ensure_notebook_meta(const std::filesystem::path& dir);

// Creates a note "# name\n" at the end of the notebook, which is made when
// missing; the name is `title` as given, or kUntitledNote when blank, made
// free with " 2", " 3"... Answers notebook_path + "/" + the name.
base::Result<std::string> create_note(std::string_view notebook_path,
                                      const std::optional<std::string>& title);

// Creates a notebook at the end of the parent (the notebooks root when
// `parent_path` is absent or empty); the name is `preferred_name` as given, or
// kNewNotebook when blank, made free. Answers its library-relative path.
base::Result<std::string> create_notebook(const std::optional<std::string>& preferred_name,
                                          const std::optional<std::string>& parent_path);

} // namespace twe::library
