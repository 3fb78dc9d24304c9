#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>

namespace twe::transfer {

// Checks a file or folder the user chose outside the library: absolute, not yet
// existing, and not inside the application-support directory. The result is the
// canonical parent joined with the chosen name.
base::Result<std::filesystem::path> external_destination(std::string_view path);

} // namespace twe::transfer
