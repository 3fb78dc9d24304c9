#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace twe::transfer {

// A staged trash item and the trash entry it is to become.
struct TrashMove {
  std::filesystem::path from;
  std::filesystem::path to;
};

// Gives every item of the staged trash directory, in listing order, a new id
// and an original path inside the restore group `group`, rewriting its
// `meta.json`, and answers where each item goes in the library's trash.
// "回收站备份损坏" for an item without a `payload` directory or of an unknown kind.
base::Result<std::vector<TrashMove>> reidentify_trash(const std::filesystem::path& staged_trash,
                                                      std::string_view group);

} // namespace twe::transfer
