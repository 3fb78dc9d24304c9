#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string>

namespace twe::library {

// The whole content of the file at `path`; a failure is the operating-system error.
base::Result<std::string> read_file_bytes(const std::filesystem::path &path);

// The whole file as UTF-8 text. Bytes that are not well-formed UTF-8 fail like
// a read that the system refused (EILSEQ), so callers see an operating-system error.
base::Result<std::string> read_utf8_file(const std::filesystem::path &path);

} // namespace twe::library
