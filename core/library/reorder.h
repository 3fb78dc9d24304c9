#pragma once

#include "core/base/error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::library {

// Replaces the notebook's order of notes by `ordered`, names as given.
base::Status reorder_notes(std::string_view notebook_path, const std::vector<std::string>& ordered);

// Replaces the order of the child notebooks of `parent_path` (the notebooks
// root when absent or blank) by `ordered`.
base::Status reorder_notebooks(const std::optional<std::string>& parent_path,
                               const std::vector<std::string>& ordered);

} // namespace twe::library
