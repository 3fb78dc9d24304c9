/*
 * Sets up the Git repository at the notebooks root and commits into it. open_library_repository
 * opens or creates it, and rewrites the ignore and attributes files only when their text differs.
 * commit_changes stages the whole working folder and returns false when the tree equals the branch
 * head's. It refuses a deletion of any file that lstat can still see, then writes the index,
 * creates the commit and moves refs/heads/main. make_commit and move_branch serve the merge path,
 * and reference_target maps a missing reference to none.
 */
#include "core/sync/repository.h"

#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/metadata.h"
#include "core/library/roots.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>

namespace twe::sync {
namespace {

namespace fs = std::filesystem;

// Temporary and stage entries of the app all start with ".twe-"; the lock
// file too, should the library ever share its folder.
constexpr std::string_view kIgnore = ".twe-*\n.twe-lock\n";
// The records whose meaning merges, never their lines.
constexpr std::string_view kAttributes =
    ".order.json merge=binary\n.note.json merge=binary\n.notebook.json merge=binary\n";

// Leaves the file untouched when its text already matches, so a normal open writes nothing.
// Otherwise it creates the parent folder first.
base::Status ensure_file(const fs::path& path, std::string_view text) {
  const auto existing = TWE_TRY(library::read_existing_file(path));
  if (existing && *existing == text) {
    return {};
  }
  TWE_TRY(library::create_dir_all(path.parent_path()));
  return library::atomic_write(path, text);
}

// The app's own identity unless the user's Git configuration names one.
base::Result<Signature> author(git_repository* repo) {
  // Uses the identity from the user's Git configuration; any failure to get it falls back to the
  // fixed app identity.
  git_signature* raw = nullptr;
  if (git_signature_default(&raw, repo) == 0) {
    return Signature(raw);
  }
  if (const int code = git_signature_now(&raw, "TarnwickEditor", "sync@tarnwick-editor.invalid");
      code < 0) {
    return fail_git(code);
  }
  return Signature(raw);
}

// A folder that cannot be read looks like one whose files are gone: a removal
// is committed only for a file that is really not there, so that a passing
// read failure never removes notes from every machine.
base::Status check_removals(git_repository* repo, const git_commit* parent,
                            const git_oid& tree_id) {
  // Diffs the parent commit's tree against the new tree, then checks each deleted path on disk.
  git_tree* raw_old = nullptr;
  if (const int code = git_commit_tree(&raw_old, parent); code < 0) {
    return fail_git(code);
  }
  const Tree old_tree(raw_old);
  git_tree* raw_new = nullptr;
  if (const int code = git_tree_lookup(&raw_new, repo, &tree_id); code < 0) {
    return fail_git(code);
  }
  const Tree new_tree(raw_new);
  git_diff* raw_diff = nullptr;
  if (const int code =
          git_diff_tree_to_tree(&raw_diff, repo, old_tree.get(), new_tree.get(), nullptr);
      code < 0) {
    return fail_git(code);
  }
  const Diff diff(raw_diff);
  const fs::path root = git_repository_workdir(repo);
  for (std::size_t i = 0; i < git_diff_num_deltas(diff.get()); ++i) {
    const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
    if (delta->status != GIT_DELTA_DELETED) {
      continue;
    }
    struct stat status;
    // A deletion stands only when lstat fails with ENOENT. A file still present, or any other
    // error such as a permission failure, aborts with kUnreadable and the path. lstat does not
    // follow links, so a dangling symlink counts as present.
    if (::lstat((root / delta->old_file.path).c_str(), &status) == 0 || errno != ENOENT) {
      return base::fail(kUnreadable + std::string(delta->old_file.path));
    }
  }
  return {};
}

} // namespace

base::Result<Repository> open_library_repository(const fs::path& root) {
  ensure_git();
  git_repository* raw = nullptr;
  // NO_SEARCH keeps libgit2 from picking up a repository in a parent folder. Any open failure
  // leads to init, and NO_REINIT makes init fail rather than reinitialise an existing repository.
  if (git_repository_open_ext(&raw, root.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) < 0) {
    git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    options.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_NO_REINIT;
    options.initial_head = "main";
    if (const int code = git_repository_init_ext(&raw, root.c_str(), &options); code < 0) {
      return fail_git(code);
    }
  }
  Repository repo(raw);
  // Runs on every open, so the ignore and attribute rules are restored if they were edited.
  TWE_TRY(ensure_file(root / ".gitignore", kIgnore));
  // info/attributes lives inside the git directory and is not committed, so the merge=binary rules
  // apply on this machine only.
  TWE_TRY(
      ensure_file(fs::path(git_repository_path(repo.get())) / "info" / "attributes", kAttributes));
  return repo;
}

void remove_stale_git_locks(const fs::path& git_dir) {
  std::error_code error;
  // Errors are ignored, since a missing lock file is the usual case.
  for (const char* name : {"index.lock", "HEAD.lock", "config.lock", "packed-refs.lock"}) {
    fs::remove(git_dir / name, error);
  }
  const fs::path refs = git_dir / "refs";
  // Loose references may have their own .lock files. The walk stops at its first error, whether
  // from iterating, from removing or from a missing refs folder.
  for (auto it = fs::recursive_directory_iterator(refs, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().extension() == ".lock") {
      fs::remove(it->path(), error);
    }
  }
}

base::Result<std::optional<git_oid>> reference_target(git_repository* repo, const char* name) {
  git_oid id;
  const int code = git_reference_name_to_id(&id, repo, name);
  // Only a missing reference maps to none; any other failure is returned as an error.
  if (code == GIT_ENOTFOUND) {
    return std::nullopt;
  }
  if (code < 0) {
    return fail_git(code);
  }
  return id;
}

base::Result<git_oid> make_commit(git_repository* repo, const git_oid& tree_id,
                                  std::span<const git_commit* const> parents, const char* message) {
  git_tree* raw_tree = nullptr;
  if (const int code = git_tree_lookup(&raw_tree, repo, &tree_id); code < 0) {
    return fail_git(code);
  }
  const Tree tree(raw_tree);
  const auto signature = TWE_TRY(author(repo));
  git_oid id;
  // The null update_ref means no reference moves, so callers move the branch themselves. Author
  // and committer are the same signature.
  if (const int code = git_commit_create(&id, repo, nullptr, signature.get(), signature.get(),
                                         nullptr, message, tree.get(), parents.size(),
                                         const_cast<const git_commit**>(parents.data()));
      code < 0) {
    return fail_git(code);
  }
  return id;
}

base::Status move_branch(git_repository* repo, const git_oid& commit_id) {
  const auto commit = TWE_TRY(commit_at(repo, commit_id));
  const auto tree = TWE_TRY(tree_at(commit.get()));
  // The index is reset to the commit's tree and written, so the next commit_changes compares the
  // folder with the new tree. The working files are not touched here.
  git_index* raw_index = nullptr;
  if (const int code = git_repository_index(&raw_index, repo); code < 0) {
    return fail_git(code);
  }
  const Index index(raw_index);
  if (const int code = git_index_read_tree(index.get(), tree.get()); code < 0) {
    return fail_git(code);
  }
  if (const int code = git_index_write(index.get()); code < 0) {
    return fail_git(code);
  }
  git_reference* raw_ref = nullptr;
  // force=1 overwrites the branch whatever it pointed to before.
  if (const int code =
          git_reference_create(&raw_ref, repo, kBranchRef, &commit_id, 1, "twe sync: move branch");
      code < 0) {
    return fail_git(code);
  }
  git_reference_free(raw_ref);
  return {};
}

base::Result<bool> commit_changes(git_repository* repo, const char* message) {
  git_index* raw_index = nullptr;
  if (const int code = git_repository_index(&raw_index, repo); code < 0) {
    return fail_git(code);
  }
  const Index index(raw_index);
  // git_strarray takes non-const char*, hence the writable array. The pattern "*" matches every
  // path, and GIT_INDEX_ADD_DEFAULT keeps ignored files out.
  char all[] = "*";
  char* patterns[] = {all};
  const git_strarray everything = {patterns, 1};
  // As `git add -A`: new, changed and removed files in one walk.
  if (const int code =
          git_index_add_all(index.get(), &everything, GIT_INDEX_ADD_DEFAULT, nullptr, nullptr);
      code < 0) {
    return fail_git(code);
  }
  git_oid tree_id;
  if (const int code = git_index_write_tree(&tree_id, index.get()); code < 0) {
    return fail_git(code);
  }
  // With no branch yet there is no parent, so the no-change check and the removal check are both
  // skipped.
  const auto head = TWE_TRY(reference_target(repo, kBranchRef));
  Commit parent;
  if (head) {
    git_commit* raw = nullptr;
    if (const int code = git_commit_lookup(&raw, repo, &*head); code < 0) {
      return fail_git(code);
    }
    parent.reset(raw);
    // Equal tree ids mean nothing changed, and in that case the index is not written.
    if (git_oid_equal(git_commit_tree_id(parent.get()), &tree_id)) {
      return false;
    }
    TWE_TRY(check_removals(repo, parent.get(), tree_id));
  }
  // The index is saved only after the removal check passes, so a refused commit leaves the index
  // on disk as it was.
  if (const int code = git_index_write(index.get()); code < 0) {
    return fail_git(code);
  }
  const git_commit* parents[] = {parent.get()};
  // The span length chooses between a root commit and one whose parent is the old head. parents[0]
  // is null when there is no head, but it then lies outside the span.
  const auto id = TWE_TRY(make_commit(repo, tree_id, std::span(parents, head ? 1 : 0), message));
  git_reference* raw_ref = nullptr;
  // The commit message also serves as the reflog message.
  if (const int code = git_reference_create(&raw_ref, repo, kBranchRef, &id, 1, message);
      code < 0) {
    return fail_git(code);
  }
  git_reference_free(raw_ref);
  return true;
}

} // namespace twe::sync
