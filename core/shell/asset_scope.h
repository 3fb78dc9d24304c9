#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace twe::shell {

struct AssetFile {
  std::filesystem::path path; // canonical
  std::string bytes;
};

// The file a page may load through the asset address: a regular file whose
// canonical path lies inside the canonical application-support directory.
// Anything else (outside, missing, a directory, a FIFO or device, the
// directory itself, a file that cannot be read) is none.
std::optional<AssetFile> read_asset(std::string_view absolute_path);

} // namespace twe::shell
