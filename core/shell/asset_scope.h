#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace twe::shell {

// The file a page may load through the asset address: a regular file whose
// canonical path lies inside the canonical application-support directory.
// Anything else (outside, missing, a directory, the directory itself) is none.
std::optional<std::filesystem::path> resolve_asset_path(std::string_view absolute_path);

} // namespace twe::shell
