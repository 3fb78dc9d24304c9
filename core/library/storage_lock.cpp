#include "core/library/storage_lock.h"

#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>

namespace twe::library::storage {
namespace {

// Two running instances on one library (nothing stops a second start) must
// not interleave their operations either. A flock on a file of the library's
// own directory does that: it is released by the kernel when a process dies,
// so a crashed instance never leaves the library locked, and it needs no
// stale-lock cleanup. The mutex still serialises the threads of one process,
// since flock on one open file does not exclude them from each other.
struct LockState {
  std::mutex mutex;
  bool broken = false; // guarded by mutex; never cleared
  // The lock file, guarded by mutex. Opened once and kept; opened anew only
  // in a forked child (a flock belongs to the open file, which the child
  // would share with its parent) or when the application-support directory
  // has moved (HOME changed, as it does between tests).
  int file = -1;
  pid_t file_owner = 0;
  std::filesystem::path file_path;
};

// Created on first use and never destroyed, so that threads still running at
// exit never meet a destroyed mutex.
LockState& state() {
  static LockState* const instance = new LockState;
  return *instance;
}

base::Result<int> lock_file(LockState& held) {
  auto support = TWE_TRY(app_support());
  std::filesystem::path path = support / ".twe-lock";
  if (held.file >= 0 && held.file_owner == getpid() && held.file_path == path) {
    return held.file;
  }
  TWE_TRY(create_dir_all(support));
  const int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0) {
    return base::fail_last_os();
  }
  if (held.file >= 0) {
    ::close(held.file);
  }
  held.file = file;
  held.file_owner = getpid();
  held.file_path = std::move(path);
  return file;
}

} // namespace

Guard::Guard(std::unique_lock<std::mutex> held, int file)
    : held_(std::move(held)), file_(file), exceptions_at_start_(std::uncaught_exceptions()) {}

Guard::~Guard() {
  if (!held_.owns_lock()) {
    return;
  }
  if (std::uncaught_exceptions() > exceptions_at_start_) {
    state().broken = true;
  }
  // The other process may go on even when this one is broken; the mutex,
  // released after this, keeps this process's threads out.
  ::flock(file_, LOCK_UN);
}

base::Result<Guard> lock() {
  std::unique_lock held(state().mutex);
  if (state().broken) {
    return base::fail("存储锁异常，请重新打开应用");
  }
  auto file = TWE_TRY(lock_file(state()));
  while (::flock(file, LOCK_EX) != 0) {
    if (errno != EINTR) {
      return base::fail_last_os();
    }
  }
  return Guard(std::move(held), file);
}

} // namespace twe::library::storage
