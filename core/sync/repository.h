#pragma once

#include "core/base/error.h"
#include "core/sync/git_handle.h"

#include <filesystem>
#include <optional>
#include <span>

namespace twe::sync {

inline constexpr const char* kUnreadable = "同步无法读取笔记库中的文件：";

// The branch every library syncs on.
inline constexpr const char* kBranchRef = "refs/heads/main";
// Where a fetch leaves the remote's branch.
inline constexpr const char* kRemoteBranchRef = "refs/remotes/origin/main";

// Opens the repository at the notebooks root `root`, creating it (on the
// branch "main") when there is none. Either way its ".gitignore" keeps the
// app's temporary, stage and lock entries out, and the merge attributes make
// the order and metadata records conflict whenever both sides changed them,
// so that they are merged by meaning instead of by lines.
base::Result<Repository> open_library_repository(const std::filesystem::path& root);

// Removes the lock files a killed sync left in the repository. Only called
// while this process holds the sync lock, so no other writer owns them.
void remove_stale_git_locks(const std::filesystem::path& git_dir);

// Commits everything in the working folder that differs from HEAD (added,
// changed and removed files; ignored ones left out) with `message`. Answers
// whether a commit was made; kUnreadable with the path when a file seems
// removed but is still there (its folder could not be read).
base::Result<bool> commit_changes(git_repository* repo, const char* message);

// Makes a commit of `tree` with `parents` without moving any reference.
base::Result<git_oid> make_commit(git_repository* repo, const git_oid& tree,
                                  std::span<const git_commit* const> parents, const char* message);

// The commit a reference points to, or none when it does not exist.
base::Result<std::optional<git_oid>> reference_target(git_repository* repo, const char* name);

// Points the branch at `commit` and the index at its tree.
base::Status move_branch(git_repository* repo, const git_oid& commit);

} // namespace twe::sync
