#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>

namespace twe::library {

// Replaces the file at the absolute `path` with `bytes`, durably: a new file
// ".twe-write-" + UUID is written and flushed beside it, renamed over the
// target, and the directory is flushed. The target itself may not be a
// symbolic link; its directory must exist. On failure the temporary file is
// removed and the operating-system error of the failed step is the result
// (after a failed directory flush the new content is already in place).
base::Status atomic_write(const std::filesystem::path& path, std::string_view bytes);

// Writes all of `bytes` to the open file `fd`, going on after interrupted and
// partial writes: 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes);

} // namespace twe::library
