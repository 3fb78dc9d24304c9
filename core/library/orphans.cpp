#include "core/library/orphans.h"

#include "core/base/files.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/library/stage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace twe::library {
namespace {

constexpr std::array<std::string_view, 6> kTemporaryPrefixes{
    ".twe-write-", ".twe-initialize-", ".twe-stage-", ".twe-copy-", ".twe-export-", ".twe-pdf-"};

bool is_temporary(std::string_view name) {
  for (const std::string_view prefix : kTemporaryPrefixes) {
    if (name.starts_with(prefix)) {
      return true;
    }
  }
  return false;
}

// Opens `name` in `parent` and takes the owner's lock on it; an invalid
// descriptor when it is not a regular file or a directory (a link is not
// opened at all) or its owner still holds the lock.
base::FileDescriptor lock_orphan(int parent, const char* name) {
  base::FileDescriptor fd(
      ::openat(parent, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status;
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 ||
      !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) || lock_owned(fd.get()) != 0) {
    return base::FileDescriptor(-1);
  }
  return fd;
}

void sweep(int fd, std::size_t& removed) {
  const base::DirectoryStream stream(::fdopendir(fd));
  if (!stream) {
    ::close(fd);
    return;
  }
  // Read whole before anything in it is removed.
  std::vector<std::pair<std::string, unsigned char>> entries;
  while (const dirent* entry = ::readdir(stream.get())) {
    entries.emplace_back(entry->d_name, entry->d_type);
  }
  const int parent = ::dirfd(stream.get());
  for (const auto& [name, type] : entries) {
    if (name == "." || name == "..") {
      continue;
    }
    if (is_temporary(name)) {
      // Removed while the lock is held, so no new owner can take it meanwhile.
      const base::FileDescriptor lock = lock_orphan(parent, name.c_str());
      if (lock.valid() && remove_tree_at(parent, name.c_str())) {
        ++removed;
      }
      continue;
    }
    if (type != DT_DIR && type != DT_UNKNOWN) {
      continue;
    }
    const int child =
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) {
      sweep(child, removed);
    }
  }
}

} // namespace

std::size_t sweep_orphans() {
  const auto support = app_support();
  if (!support) {
    return 0;
  }
  std::size_t removed = 0;
  const int fd = ::open(support->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    sweep(fd, removed);
  }
  return removed;
}

} // namespace twe::library
