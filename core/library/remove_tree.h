#pragma once

#include "core/base/error.h"

#include <filesystem>

namespace twe::library {

// Removes the entry `name` of the open directory `parent` with everything in
// it, depth first, without ever following a symbolic link: a link is removed
// itself, never what it names. An entry that is already gone is success.
// Stops at the first removal that fails, with its error; what was removed
// before stays removed.
base::Status remove_tree_at(int parent, const char* name);

// The same for the entry at `path`; the directories above it are opened as
// the path names them.
base::Status remove_tree(const std::filesystem::path& path);

} // namespace twe::library
