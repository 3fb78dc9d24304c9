/*
 * Makes and holds staging directories. Stage::create opens the parent, makes a directory named by
 * prefix and a new UUID, and takes a non-blocking exclusive flock on it through lock_owned. Both
 * descriptors are kept. The destructor removes the tree relative to the kept parent descriptor,
 * only while that descriptor is valid.
 */
#include "core/library/stage.h"

#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/library/roots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace twe::library {

int lock_owned(int fd) {
  // EINTR retries the call; any other errno, EWOULDBLOCK included, is returned to the caller.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

base::Result<Stage> Stage::create(const std::filesystem::path& parent, std::string_view prefix) {
  base::FileDescriptor directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) {
    return base::fail_last_os();
  }
  const std::string name = std::string(prefix) + base::new_uuid();
  if (::mkdirat(directory.get(), name.c_str(), 0777) != 0) {
    return base::fail_last_os();
  }
  base::FileDescriptor lock(
      ::openat(directory.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  // The error is captured here because the unlinkat below could overwrite errno. When openat
  // failed, its errno is the error.
  const int error = lock.valid() ? lock_owned(lock.get()) : errno;
  // A file system without flock leaves the stage unlocked; the sweep cannot
  // lock it either and so leaves it alone.
  if (!lock.valid() || error == EWOULDBLOCK) {
    ::unlinkat(directory.get(), name.c_str(), AT_REMOVEDIR);
    return base::fail_os(error);
  }
  return Stage(parent / name, std::move(directory), std::move(lock));
}

base::Result<Stage> Stage::create_in_library() {
  TWE_TRY(ensure_roots());
  // The stage goes directly in the application-support directory, not under either library root.
  auto support = TWE_TRY(app_support());
  return create(support, ".twe-stage-");
}

Stage::Stage(Stage&& other) noexcept
    : path_(std::exchange(other.path_, {})), parent_(std::move(other.parent_)),
      lock_(std::move(other.lock_)) {}

Stage::~Stage() {
  if (parent_.valid()) {
    (void)remove_tree_at(parent_.get(), path_.filename().c_str());
  }
}

} // namespace twe::library
