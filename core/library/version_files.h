#pragma once

#include "core/base/error.h"
#include "core/base/time_format.h"

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace twe::library {

// How many version files a note keeps after a save.
inline constexpr std::size_t kKeptVersions = 40;

// The names of the version files in a package's `versions` directory: entries
// whose extension is "md" in any letter case, sorted by name, which is oldest
// first. Entries that cannot be read are skipped; a directory that cannot be
// listed is the operating-system error.
base::Result<std::vector<std::string>> list_version_files(const std::filesystem::path& versions);

// "v-" + the local time `made_at` as "%Y%m%d-%H%M%S-%3f" + ".md"; the
// zero-padded stamp makes name order time order.
std::string version_file_name(base::TimePoint made_at);

// The last modification time that `status` holds.
base::TimePoint modification_time(const struct stat& status);

// Deletes the oldest version files beyond kKeptVersions. A file that cannot be
// deleted counts as gone all the same.
base::Status prune_note_versions(const std::filesystem::path& versions);

} // namespace twe::library
