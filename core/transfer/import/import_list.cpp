/*
 * Gathers Markdown files for an import: a chosen file or folder is resolved and walked without
 * following links, and each Markdown file is recorded with the base directory it was chosen under.
 * The list is then sorted and deduplicated, and each item's folder path relative to its base is
 * derived.
 */
#include "core/transfer/import/import_list.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/try.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// Only `text` is folded, so `lower` must already be lower case; e.g. "MarkDown" matches
// "markdown".
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

base::Result<fs::path> resolve_links(const fs::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) {
    return base::fail_last_os();
  }
  return fs::path(resolved.get());
}

// Walks `path` without following links; the base is passed down unchanged.
base::Status collect(const fs::path& path, const fs::path& base, std::vector<ImportItem>& list) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    auto names = TWE_TRY(base::directory_names(path));
    for (const std::string& name : names) {
      // Hidden files and directories alike are skipped without a look.
      if (name.starts_with('.')) {
        continue;
      }
      TWE_TRY(collect(path / name, base, list));
    }
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  if (!is_markdown_name(path.filename().native())) {
    return {};
  }
  // The list is shared, so items from earlier chosen paths count toward the limit.
  if (list.size() >= max_import_notes) {
    return base::fail("单次最多导入 10000 篇笔记");
  }
  list.push_back({path, base});
  return {};
}

} // namespace

bool is_markdown_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // E.g. "notes.MD" counts; ".md" (the dot leads) and "a.md.txt" (only the last extension counts)
  // do not.
  if (dot == std::string_view::npos || dot == 0) {
    return false;
  }
  const std::string_view extension = name.substr(dot + 1);
  return equals_ignoring_ascii_case(extension, "md") ||
         equals_ignoring_ascii_case(extension, "markdown");
}

base::Status collect_chosen(std::string_view chosen, std::vector<ImportItem>& list) {
  const fs::path path(chosen);
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  // The chosen entry itself must not be a link, but links among its ancestors are resolved.
  auto resolved = TWE_TRY(resolve_links(path));
  // A folder is its own base; a file's base is its folder, so a single file gets an empty relative
  // parent.
  const fs::path base = S_ISDIR(status.st_mode) ? resolved : resolved.parent_path();
  return collect(resolved, base, list);
}

void sort_import_list(std::vector<ImportItem>& list) {
  std::sort(list.begin(), list.end(), [](const ImportItem& a, const ImportItem& b) {
    if (const int order = a.file.compare(b.file); order != 0) {
      return order < 0;
    }
    return a.base.compare(b.base) < 0;
  });
  // Sorting puts equal pairs side by side, which std::unique needs; one file under two bases stays
  // twice.
  const auto repeated =
      std::unique(list.begin(), list.end(), [](const ImportItem& a, const ImportItem& b) {
        return a.file == b.file && a.base == b.base;
      });
  list.erase(repeated, list.end());
}

base::Result<fs::path> relative_parent(const ImportItem& item) {
  auto part = item.file.begin();
  for (const fs::path& component : item.base) {
    if (part == item.file.end() || *part != component) {
      return base::fail(base::kInvalidImportPath);
    }
    ++part;
  }
  if (part == item.file.end()) {
    return base::fail(base::kInvalidImportPath);
  }
  fs::path parent;
  // E.g. base "/home/u/Notes" and file "/home/u/Notes/a/b/c.md" leave "a/b"; the file name is left
  // out.
  for (auto last = std::prev(item.file.end()); part != last; ++part) {
    parent /= *part;
  }
  return parent;
}

} // namespace twe::transfer
