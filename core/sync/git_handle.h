#pragma once

#include "core/base/error.h"

#include <git2.h>

#include <memory>
#include <string>

namespace twe::sync {

// libgit2 objects freed by their own functions when the handle goes.
template <class T, void (*Free)(T*)> struct GitFree {
  void operator()(T* object) const { Free(object); }
};
template <class T, void (*Free)(T*)> using GitHandle = std::unique_ptr<T, GitFree<T, Free>>;

using Repository = GitHandle<git_repository, git_repository_free>;
using Index = GitHandle<git_index, git_index_free>;
using Tree = GitHandle<git_tree, git_tree_free>;
using Commit = GitHandle<git_commit, git_commit_free>;
using Reference = GitHandle<git_reference, git_reference_free>;
using Remote = GitHandle<git_remote, git_remote_free>;
using Signature = GitHandle<git_signature, git_signature_free>;
using Blob = GitHandle<git_blob, git_blob_free>;
using Diff = GitHandle<git_diff, git_diff_free>;
using Config = GitHandle<git_config, git_config_free>;
using IndexConflicts = GitHandle<git_index_conflict_iterator, git_index_conflict_iterator_free>;

// Initialises libgit2 once for the process.
void ensure_git();

// The failure of a libgit2 call that answered `code`: its own message.
base::LibraryError git_failure(int code);
inline std::unexpected<base::LibraryError> fail_git(int code) {
  return std::unexpected(git_failure(code));
}

// A blob's bytes.
std::string blob_text(const git_blob* blob);
// The bytes of the blob `id`.
// The commit `id`, and a commit's tree.
base::Result<Commit> commit_at(git_repository* repo, const git_oid& id);
base::Result<Tree> tree_at(const git_commit* commit);
base::Result<std::string> read_blob(git_repository* repo, const git_oid& id);
// Stores `bytes` as a blob.
base::Result<git_oid> write_blob(git_repository* repo, const std::string& bytes);

} // namespace twe::sync
