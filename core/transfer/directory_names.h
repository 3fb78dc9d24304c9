#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string>
#include <vector>

namespace twe::transfer {

// The names in `directory` except "." and "..", in the order the file system
// lists them; a failure to open or read it is the operating-system error.
base::Result<std::vector<std::string>> directory_names(const std::filesystem::path& directory);

} // namespace twe::transfer
