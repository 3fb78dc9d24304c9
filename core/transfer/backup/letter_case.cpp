/*
 * Tells whether names that differ only in letter case reach one file. It creates a probe with
 * O_EXCL, takes its device and inode through the open descriptor, and then looks up the
 * upper-cased name with lstat. Matching device and inode mean the same file.
 */
#include "core/transfer/backup/letter_case.h"

#include "core/base/files.h"
#include "core/base/uuid.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

namespace twe::transfer {

base::Result<bool> merges_letter_case(const std::filesystem::path& directory) {
  std::string name = ".twe-case-" + base::new_uuid();
  const std::filesystem::path probe = directory / name;
  const base::FileDescriptor made(
      ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!made.valid()) {
    return base::fail_last_os();
  }
  struct stat original;
  if (::fstat(made.get(), &original) != 0) {
    return base::fail_last_os();
  }
  // Only ASCII letters change. The fixed prefix has letters, so the two names always differ.
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
  struct stat variant;
  if (::lstat((directory / name).c_str(), &variant) != 0) {
    // No such name means the file system keeps cases apart.
    if (errno == ENOENT) {
      return false;
    }
    return base::fail_last_os();
  }
  return variant.st_dev == original.st_dev && variant.st_ino == original.st_ino;
}

} // namespace twe::transfer
