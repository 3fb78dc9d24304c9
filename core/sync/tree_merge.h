#pragma once

#include "core/base/error.h"
#include "core/sync/git_handle.h"

#include <string>
#include <vector>

namespace twe::sync {

// A note whose text both sides changed in overlapping places: the local text
// stays the note, the remote one (`remote_text`, a blob) becomes its conflict
// copy beside it.
struct ConflictNote {
  std::string package; // library path of the note
  git_oid remote_text;
};

struct MergedTree {
  git_oid tree;
  std::vector<ConflictNote> copies;
};

// Merges `theirs` into `ours` over `base` (null when the histories share
// nothing), following renames. Texts merge three ways; where hunks overlap
// the local side wins and the note is listed for a conflict copy; records
// merge by meaning (the remote's field values win where `theirs_newer`); a
// file changed on one side and removed on the other is kept, with the rest of
// its note. Other files in conflict keep the local one and the remote one
// beside it as "{name} 冲突副本". Nothing with conflict markers is left.
base::Result<MergedTree> merge_trees(git_repository* repo, const git_tree* base,
                                     const git_tree* ours, const git_tree* theirs,
                                     bool theirs_newer);

// "{0} 冲突副本" for a note or file name without its extension.
std::string conflict_copy_name(std::string_view name);

} // namespace twe::sync
