/*
 * Wraps the libgit2 calls the sync code uses: setting up the library once per process, looking up
 * commits and trees, reading and writing blobs, and turning libgit2 error codes into library
 * errors with libgit2's last message.
 */
#include "core/sync/git_handle.h"

#include <mutex>

namespace twe::sync {

void ensure_git() {
  static std::once_flag once;
  // call_once makes every call after the first do nothing, even when calls come from several
  // threads.
  std::call_once(once, [] {
    git_libgit2_init();
    // The library's files are our own: no owner check of the folder, and no
    // fsync of every object (the notes themselves are written durably).
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
  });
}

// Looks up the commit by id and hands the raw pointer to Commit; a negative code becomes a
// failure.
base::Result<Commit> commit_at(git_repository* repo, const git_oid& id) {
  git_commit* raw = nullptr;
  if (const int code = git_commit_lookup(&raw, repo, &id); code < 0) {
    return fail_git(code);
  }
  return Commit(raw);
}

base::Result<Tree> tree_at(const git_commit* commit) {
  git_tree* raw = nullptr;
  if (const int code = git_commit_tree(&raw, commit); code < 0) {
    return fail_git(code);
  }
  return Tree(raw);
}

// Uses libgit2's last error message when it is non-empty, and otherwise "git error" followed by
// the code, for example "git error -3".
base::LibraryError git_failure(int code) {
  const ::git_error* last = git_error_last();
  if (last != nullptr && last->message != nullptr && *last->message != '\0') {
    return base::LibraryError::message(last->message);
  }
  return base::LibraryError::message("git error " + std::to_string(code));
}

// Copies the blob's raw bytes by their size, not up to a terminator, so embedded NUL bytes are
// kept.
std::string blob_text(const git_blob* blob) {
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob)),
                     static_cast<std::size_t>(git_blob_rawsize(blob)));
}

base::Result<std::string> read_blob(git_repository* repo, const git_oid& id) {
  git_blob* raw = nullptr;
  if (const int code = git_blob_lookup(&raw, repo, &id); code < 0) {
    return fail_git(code);
  }
  // The Blob holds the looked-up object while its bytes are copied into the returned string.
  const sync::Blob blob(raw);
  return blob_text(blob.get());
}

// Writes the bytes into the repository's object database and returns the new object's id.
base::Result<git_oid> write_blob(git_repository* repo, const std::string& bytes) {
  git_oid id;
  if (const int code = git_blob_create_from_buffer(&id, repo, bytes.data(), bytes.size());
      code < 0) {
    return fail_git(code);
  }
  return id;
}

} // namespace twe::sync
