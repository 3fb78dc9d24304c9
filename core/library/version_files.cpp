#include "core/library/version_files.h"

#include "core/base/try.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace twe::library {
namespace {

// Whether the name's extension (after the last ".", where that dot does not
// start the name) is "md" in any letter case.
bool has_md_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return false;
  }
  const std::string_view extension = name.substr(dot + 1);
  return extension.size() == 2 && (extension[0] | 0x20) == 'm' && (extension[1] | 0x20) == 'd';
}

} // namespace

base::Result<std::vector<std::string>> list_version_files(const std::filesystem::path& versions) {
  DIR* directory = ::opendir(versions.c_str());
  if (directory == nullptr) {
    return base::fail_last_os();
  }
  std::vector<std::string> names;
  // A failing readdir ends the listing: what could not be read is skipped.
  while (const dirent* entry = ::readdir(directory)) {
    if (has_md_extension(entry->d_name)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

std::string version_file_name(base::TimePoint made_at) {
  return "v-" + base::format_local_time(made_at, "%Y%m%d-%H%M%S-%3f") + ".md";
}

base::TimePoint modification_time(const struct stat& status) {
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(status.st_mtim.tv_sec) +
      std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

base::Status prune_note_versions(const std::filesystem::path& versions) {
  auto names = TWE_TRY(list_version_files(versions));
  for (std::size_t oldest = 0; oldest + kKeptVersions < names.size(); ++oldest) {
    ::unlink((versions / names[oldest]).c_str());
  }
  return {};
}

} // namespace twe::library
