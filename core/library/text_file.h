#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string>

namespace twe::library {

// Replaces `bytes` with the whole content of the file at `path`, reusing its
// capacity; a failure is the operating-system error. `open_flags` are added to
// the open (e.g. O_NOFOLLOW). A FIFO never blocks the call: it reads as what
// is there, usually nothing.
base::Status read_file_into(const std::filesystem::path& path, std::string& bytes,
                            int open_flags = 0);

// The whole content of the file at `path`; a failure is the operating-system error.
base::Result<std::string> read_file_bytes(const std::filesystem::path& path);

// The whole file as UTF-8 text. Bytes that are not well-formed UTF-8 fail like
// a read that the system refused (EILSEQ), so callers see an operating-system error.
base::Result<std::string> read_utf8_file(const std::filesystem::path& path);

} // namespace twe::library
