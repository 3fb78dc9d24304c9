#pragma once

#include "core/base/error.h"
#include "core/sync/git_handle.h"
#include "core/sync/tree_merge.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace twe::sync {

// A change of the working folder from one commit to another, with the
// conflict copies to make after it, written to ".git/twe-merge.json" before
// the first file changes. A sync killed half-way leaves it behind, and the
// next sync finishes it before anything else, so no half-applied merge stays
// in the notes.
struct MergeJournal {
  git_oid from;
  git_oid to;
  bool applied = false;             // the folder, index and branch are at `to`
  std::vector<ConflictNote> copies; // still to make
};

base::Status write_journal(git_repository* repo, const MergeJournal& journal);
// The journal left by an unfinished sync, if any.
base::Result<std::optional<MergeJournal>> read_journal(git_repository* repo);

// Carries the journal out: applies the change to the folder at `root`, moves
// the branch, then makes each conflict copy (crossing it off as it goes) and
// removes the journal. Answers the library paths of the copies made.
base::Result<std::vector<std::string>>
finish_journal(git_repository* repo, const std::filesystem::path& root, MergeJournal journal);

} // namespace twe::sync
