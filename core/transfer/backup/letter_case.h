#pragma once

#include "core/base/error.h"

#include <filesystem>

namespace twe::transfer {

// Whether the file system at `directory` takes names that differ only in
// letter case for one name, as case-insensitive file systems (and case-folding
// directories) do. Found by making a probe file there, which is left for the
// caller to remove with the directory; the system's error when it cannot be made.
base::Result<bool> merges_letter_case(const std::filesystem::path& directory);

} // namespace twe::transfer
