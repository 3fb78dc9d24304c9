#pragma once

#include "core/base/error.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

// One Markdown file to import and the directory its place in the notebook is
// measured from: the chosen folder, or the file's own folder for a chosen file.
// Both are absolute and canonical.
struct ImportItem {
  std::filesystem::path file;
  std::filesystem::path base;
};

inline constexpr std::size_t max_import_notes = 10000;

// A name whose extension (after the last full stop, unless that is the first
// character) is md or markdown in any ASCII case.
bool is_markdown_name(std::string_view name);

// Adds the Markdown files of one chosen file or folder to `list`. Entries whose
// names begin with a full stop are skipped; links and special files fail the
// whole selection, and so does a Markdown file beyond the 10000th.
base::Status collect_chosen(std::string_view chosen, std::vector<ImportItem>& list);

// Sorts by file, then base (component-wise), and drops repeated pairs; the same
// file under two bases stays twice.
void sort_import_list(std::vector<ImportItem>& list);

// The file's folder relative to its base (empty directly in the base);
// "无效导入路径" for a file outside its base.
base::Result<std::filesystem::path> relative_parent(const ImportItem& item);

} // namespace twe::transfer
