/*
 * Creates the library's directories. create_dir_all makes a path and any missing parents,
 * recursing upward when mkdir reports ENOENT. create_staged builds a directory inside a Stage made
 * beside its target and renames it into place. ensure_roots uses both, so a missing notebooks root
 * appears whole with the sample library in it.
 */
#include "core/library/roots.h"

#include "core/base/files.h"
#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/sample_library.h"
#include "core/library/stage.h"

#include <sys/stat.h>

#include <cerrno>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

} // namespace

base::Status create_dir_all(const fs::path& path) {
  if (path.empty() || ::mkdir(path.c_str(), 0777) == 0) {
    return {};
  }
  // ENOENT means a parent is missing, so the parents are made first and mkdir is tried once more;
  // a path with no relative part, such as "/", has nothing above it to make.
  if (errno == ENOENT && path.has_relative_path()) {
    TWE_TRY(create_dir_all(path.parent_path()));
    if (::mkdir(path.c_str(), 0777) == 0) {
      return {};
    }
  }
  // Another process may have made it meanwhile; an existing directory is success.
  const int error = errno;
  if (base::is_directory(path, base::Links::Follow)) {
    return {};
  }
  return base::fail_os(error);
}

base::Status create_staged(const fs::path& target, const StageFill& fill) {
  const fs::path parent = target.parent_path();
  // A bare name such as "notes" has an empty parent and fails here, before anything is made.
  if (!target.has_relative_path() || parent.empty()) {
    return base::fail("无效笔记库位置");
  }
  TWE_TRY(create_dir_all(parent));
  // Removed on failure; after the rename there is nothing left to remove.
  const auto stage = TWE_TRY(Stage::create(parent, ".twe-initialize-"));
  if (fill) {
    TWE_TRY(fill(stage.path()));
  }
  if (::rename(stage.path().c_str(), target.c_str()) != 0) {
    return base::fail_last_os();
  }
  return {};
}

base::Status ensure_roots() {
  const auto notebooks = TWE_TRY(notebooks_root());
  if (!base::exists(notebooks, base::Links::Follow)) {
    TWE_TRY(create_staged(notebooks, fill_sample_library));
  }
  const auto trash = TWE_TRY(trash_root());
  return create_dir_all(trash);
}

} // namespace twe::library
