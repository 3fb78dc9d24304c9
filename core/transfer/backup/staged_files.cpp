/*
 * Low-level POSIX helpers for files written inside a stage: an unflushed write, whole-file-system
 * and directory flushes, and a rename that does not replace its target.
 */
#include "core/transfer/backup/staged_files.h"

#include "core/library/atomic_write.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace twe::transfer {
namespace {

base::Status sync_opened(const std::filesystem::path& path, int flags, int (*sync)(int)) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    return base::fail_last_os();
  }
  int error = 0;
  // Interrupted syncs are retried; the first other failure is kept so that the descriptor is
  // closed before it is reported.
  while (sync(fd) != 0) {
    if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  ::close(fd);
  if (error != 0) {
    return base::fail_os(error);
  }
  return {};
}

} // namespace

base::Status write_staged_file(const std::filesystem::path& path, std::string_view bytes,
                               Existing existing) {
  const int mode = existing == Existing::Refuse ? O_EXCL : O_TRUNC;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | mode, 0666);
  if (fd < 0) {
    return base::fail_last_os();
  }
  const int error = library::write_all(fd, bytes);
  // A close error may report a failed write-back; the data is not durable yet anyway.
  if (::close(fd) != 0 && error == 0) {
    return base::fail_last_os();
  }
  // When both the write and the close fail, the write's error is the one reported.
  if (error != 0) {
    return base::fail_os(error);
  }
  return {};
}

base::Status flush_file_system(const std::filesystem::path& path) {
  // syncfs flushes the entire file system that holds the opened path, not just that one file.
  return sync_opened(path, O_RDONLY, ::syncfs);
}

base::Status flush_directory(const std::filesystem::path& directory) {
  return sync_opened(directory, O_RDONLY | O_DIRECTORY, ::fsync);
}

base::Status rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return {};
  }
  // File systems without the flag: callers have checked that `to` is free.
  if (errno == EINVAL && ::rename(from.c_str(), to.c_str()) == 0) {
    return {};
  }
  return base::fail_last_os();
}

} // namespace twe::transfer
