#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>

namespace twe::transfer {

// Files built inside a stage stay invisible until the stage's content is
// renamed into place, so they are written without a flush each: one flush of
// the whole file system before that rename (flush_file_system) makes all of
// them as durable as atomic writes would, at a fraction of the cost.

enum class Existing { Refuse, Replace };

// Writes `bytes` as the file at `path`, creating it (mode 0666 before the
// umask). With Existing::Refuse an existing entry fails with EEXIST; with
// Existing::Replace an existing regular file is truncated and rewritten.
// Symbolic links are never followed.
base::Status write_staged_file(const std::filesystem::path& path, std::string_view bytes,
                               Existing existing);

// Flushes everything written to the file system that holds `path` to stable storage.
base::Status flush_file_system(const std::filesystem::path& path);

// Flushes the directory itself, so that renames into it are durable.
base::Status flush_directory(const std::filesystem::path& directory);

// Renames `from` to `to` without ever replacing what is at `to`.
base::Status rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace twe::transfer
