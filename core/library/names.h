#pragma once

#include "core/base/error.h"

#include <string_view>

namespace twe::library {

// Checks a new note or notebook name after trimming Unicode white space from
// both ends; which text the caller then uses is its own rule.
base::Status validate_name(std::string_view name);

} // namespace twe::library
