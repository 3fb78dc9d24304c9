#pragma once

#include "core/base/error.h"
#include "core/base/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace twe::library {

// What a rename or move did to an item's library-relative path. For notes,
// `before` and `after` are the note's texts read before and after it (they
// differ when the heading was rewritten); for notebooks both are absent.
struct PathChange {
  std::string from;
  std::string to;   // equal to `from` when nothing moved
  std::string kind; // "note" or "notebook"
  std::optional<std::string> before;
  std::optional<std::string> after;
  bool operator==(const PathChange&) const = default;
};

// {from, to, kind, before, after}, in that order.
base::Json to_json(const PathChange& change);

// `path` with its last name replaced by `new_name`.
std::string rewrite_note_path(std::string_view path, std::string_view new_name);

// Renames the note's package and Markdown file to the trimmed `new_title`,
// rewrites its heading and its entry in the notebook's order.
base::Result<PathChange> rename_note(std::string_view path, std::string_view new_title);

// Renames the notebook to the trimmed `new_name` and its entry in the parent's order.
base::Result<PathChange> rename_notebook(std::string_view path, std::string_view new_name);

// Moves the note to the end of another notebook under a free name; a new name
// renames its Markdown file and rewrites its heading.
base::Result<PathChange> move_note(std::string_view path, std::string_view to_notebook_path);

// Moves the notebook under `to_parent_path` (the notebooks root when absent or
// blank), placed just before the sibling named by the last name of
// `before_notebook_path` when that is listed, else at the end. Moving within
// its own parent only reorders it.
base::Result<PathChange> move_notebook(std::string_view path,
                                       const std::optional<std::string>& to_parent_path,
                                       const std::optional<std::string>& before_notebook_path);

} // namespace twe::library
