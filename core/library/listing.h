#pragma once

#include "core/base/error.h"
#include "core/base/time_format.h"
#include "core/library/records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twe::library {

// The whole library as a tree of notebooks, rebuilt from disk on every call,
// after making sure the library roots exist. Callers hold the storage lock.
base::Result<std::vector<LibraryNotebook>> list_notebooks();

// The notebooks directly inside `dir` and everything below them. `parent_path`
// is the library-relative path of `dir`, none for the notebooks root. A
// directory that cannot be listed anywhere below fails the whole scan.
base::Result<std::vector<LibraryNotebook>>
scan_notebooks(const std::filesystem::path& dir, const std::optional<std::string>& parent_path);

// The notes directly inside the notebook directory `dir`, in display order.
base::Result<std::vector<LibraryNote>> scan_notes(const std::filesystem::path& dir,
                                                  const std::string& notebook_path);

// The birth time the file system records for `path`, following links; none
// when it records none or the path cannot be examined.
std::optional<base::TimePoint> file_created_at(const std::filesystem::path& path);

} // namespace twe::library
