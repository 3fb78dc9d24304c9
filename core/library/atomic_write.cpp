#include "core/library/atomic_write.h"

#include "core/base/files.h"
#include "core/base/uuid.h"
#include "core/library/stage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// On Linux fsync is the full flush: it waits for the device's write cache.
int sync_fully(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// The error of a step after the temporary file was attempted: the file is
// removed, whether or not that works.
std::unexpected<base::LibraryError> fail_and_remove(const fs::path& temporary, int error) {
  ::unlink(temporary.c_str());
  return base::fail_os(error);
}

} // namespace

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

base::Status atomic_write(const fs::path& path, std::string_view bytes) {
  struct stat status;
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    return base::fail("不能写入符号链接");
  }
  const fs::path parent = path.parent_path();
  if (!path.has_relative_path() || parent.empty()) {
    return base::fail("无效的写入路径");
  }
  const fs::path temporary = parent / (".twe-write-" + base::new_uuid());

  base::FileDescriptor file(
      ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.valid()) {
    return fail_and_remove(temporary, errno);
  }
  // The owner's lock tells a start-up sweep that this file is no orphan. On
  // a file system without flock the sweep cannot lock it either.
  if (const int error = lock_owned(file.get()); error == EWOULDBLOCK) {
    return fail_and_remove(temporary, error);
  }
  if (const int error = write_all(file.get(), bytes); error != 0) {
    return fail_and_remove(temporary, error);
  }
  if (const int error = sync_fully(file.get()); error != 0) {
    return fail_and_remove(temporary, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    return fail_and_remove(temporary, errno);
  }
  base::FileDescriptor directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) {
    return fail_and_remove(temporary, errno);
  }
  if (const int error = sync_fully(directory.get()); error != 0) {
    return fail_and_remove(temporary, error);
  }
  return {};
}

} // namespace twe::library
