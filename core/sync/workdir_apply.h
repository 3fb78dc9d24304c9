#pragma once

#include "core/base/error.h"
#include "core/sync/git_handle.h"

#include <filesystem>

namespace twe::sync {

// Brings the working folder at `root` from the tree `from` to the tree `to`,
// file by file, each written whole (atomic_write) or removed; folders left
// without a file are removed, except the empty parts of a note that stays.
// A file already as `to` has it is left alone, and so is one that is neither
// as `from` nor as `to` has it (changed since, after an interrupted sync): so
// the same change can be applied again after a crash, and never overwrites
// an edit. Links and submodules of a remote are never created, and a path
// through ".git" or a link is refused.
base::Status apply_tree_change(git_repository* repo, const std::filesystem::path& root,
                               git_tree* from, git_tree* to);

} // namespace twe::sync
