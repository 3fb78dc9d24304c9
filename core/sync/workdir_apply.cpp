#include "core/sync/workdir_apply.h"

#include "core/base/files.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/library/roots.h"
#include "core/sync/sync_hook.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace twe::sync {
namespace {

namespace fs = std::filesystem;

// What the working file holds: none when it is missing.
std::optional<git_oid> working_id(const fs::path& file) {
  if (!base::is_regular_file(file, base::Links::Stay)) {
    return std::nullopt;
  }
  git_oid id;
  if (git_odb_hashfile(&id, file.c_str(), GIT_OBJECT_BLOB) < 0) {
    return std::nullopt;
  }
  return id;
}

bool same(const std::optional<git_oid>& a, const git_oid& b) {
  return a && git_oid_equal(&*a, &b);
}

base::Result<fs::path> checked_path(std::string_view relative) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t slash = std::min(relative.find('/', start), relative.size());
    if (strcasecmp(std::string(relative.substr(start, slash - start)).c_str(), ".git") == 0) {
      return base::fail("同步拒绝了不安全的路径：" + std::string(relative));
    }
    start = slash + 1;
  }
  return library::notebook_path(relative);
}

// Whether the directory holds no file at any depth.
bool holds_no_file(const fs::path& dir) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(dir, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error || !it->is_directory(error) || it->is_symlink(error)) {
      return false;
    }
  }
  return !error;
}

// Removes the highest folder above `dir` (up to the notebooks root) that
// holds no file, unless it is the empty assets or versions folder of a note.
base::Status prune(const fs::path& root, fs::path dir) {
  std::optional<fs::path> highest;
  while (dir != root && dir.native().starts_with(root.native()) && holds_no_file(dir)) {
    highest = dir;
    dir = dir.parent_path();
  }
  if (!highest || library::is_note_package(highest->parent_path())) {
    return {};
  }
  return library::remove_tree(*highest);
}

// Removes the file of `delta` when it still holds what `from` had.
base::Status remove_old(const git_diff_delta* delta, std::set<fs::path>& emptied) {
  const auto file = TWE_TRY(checked_path(delta->old_file.path));
  if (delta->old_file.mode == GIT_FILEMODE_LINK) {
    ::unlink(file.c_str());
  } else if (same(working_id(file), delta->old_file.id)) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      return base::fail_last_os();
    }
  }
  emptied.insert(file.parent_path());
  call_sync_hook("apply");
  return {};
}

// Writes the new file of `delta` unless the working file was changed since.
base::Status write_new(git_repository* repo, const git_diff_delta* delta) {
  const git_diff_file& target = delta->new_file;
  if (target.mode != GIT_FILEMODE_BLOB && target.mode != GIT_FILEMODE_BLOB_EXECUTABLE) {
    return {};
  }
  const auto file = TWE_TRY(checked_path(target.path));
  const auto now = working_id(file);
  if (same(now, target.id)) {
    return {};
  }
  const bool untouched =
      !now || (delta->status != GIT_DELTA_ADDED && same(now, delta->old_file.id));
  if (!untouched) {
    return {};
  }
  const auto bytes = TWE_TRY(read_blob(repo, target.id));
  TWE_TRY(library::create_dir_all(file.parent_path()));
  TWE_TRY(library::atomic_write(file, bytes));
  call_sync_hook("apply");
  return {};
}

// "nb/Title/Title.md": the text of a note.
bool is_note_text(std::string_view path) {
  const fs::path file(path);
  return file.filename() == file.parent_path().filename().string() + ".md";
}

} // namespace

// The order keeps every text somewhere at every step: type changes make room
// first; then the notes' other files (their histories among them), then the
// texts, and the removals last, so that a note that moves is written at its
// new place before it leaves the old one.
base::Status apply_tree_change(git_repository* repo, const fs::path& root, git_tree* from,
                               git_tree* to) {
  git_diff* raw_diff = nullptr;
  if (const int code = git_diff_tree_to_tree(&raw_diff, repo, from, to, nullptr); code < 0) {
    return fail_git(code);
  }
  const Diff diff(raw_diff);
  const std::size_t count = git_diff_num_deltas(diff.get());
  std::set<fs::path> emptied;
  const auto each = [&](auto&& wanted, auto&& act) -> base::Status {
    for (std::size_t i = 0; i < count; ++i) {
      const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
      if (wanted(delta)) {
        TWE_TRY(act(delta));
      }
    }
    return {};
  };
  const auto remove = [&](const git_diff_delta* delta) { return remove_old(delta, emptied); };
  const auto write = [&](const git_diff_delta* delta) { return write_new(repo, delta); };
  TWE_TRY(each([](const git_diff_delta* d) { return d->status == GIT_DELTA_TYPECHANGE; }, remove));
  TWE_TRY(each(
      [](const git_diff_delta* d) {
        return d->status != GIT_DELTA_DELETED && !is_note_text(d->new_file.path);
      },
      write));
  TWE_TRY(each(
      [](const git_diff_delta* d) {
        return d->status != GIT_DELTA_DELETED && is_note_text(d->new_file.path);
      },
      write));
  TWE_TRY(each([](const git_diff_delta* d) { return d->status == GIT_DELTA_DELETED; }, remove));
  for (const auto& dir : emptied) {
    TWE_TRY(prune(root, dir));
  }
  return {};
}

} // namespace twe::sync
