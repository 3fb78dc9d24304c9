#include "core/library/orphans.h"

#include "core/base/files.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/library/stage.h"
#include "core/library/storage_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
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

// A temporary entry found by a walk: its name in the directory held open.
struct Found {
  base::FileDescriptor parent;
  std::string name;
};

// Removes the entry when its owner is gone: it must be a regular file or a
// directory (a link is not even opened) whose owner's lock can be taken. It
// is removed while that lock is held, so no new owner can take it meanwhile.
bool remove_orphan(int parent, const char* name) {
  const base::FileDescriptor fd(
      ::openat(parent, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat status;
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 ||
      !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) || lock_owned(fd.get()) != 0) {
    return false;
  }
  return remove_tree_at(parent, name).has_value();
}

// The application-support directory, opened as HOME names it.
base::FileDescriptor open_support() {
  const auto support = app_support();
  return base::FileDescriptor(support ? ::open(support->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                      : -1);
}

// Adds the temporary entries of the directory `fd` (taken) to `found`, and,
// when `deep`, those of every directory below it that is no temporary entry
// itself.
void find(int fd, bool deep, std::vector<Found>& found) {
  const base::DirectoryStream stream(::fdopendir(fd));
  if (!stream) {
    ::close(fd);
    return;
  }
  const int parent = ::dirfd(stream.get());
  std::vector<std::string> directories;
  while (const dirent* entry = ::readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    if (is_temporary(name)) {
      found.push_back(
          {base::FileDescriptor(::fcntl(parent, F_DUPFD_CLOEXEC, 0)), std::string(name)});
    } else if (deep && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN)) {
      directories.emplace_back(name);
    }
  }
  for (const std::string& name : directories) {
    const int child =
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) {
      find(child, deep, found);
    }
  }
}

std::size_t remove_found(const std::vector<Found>& found) {
  std::size_t removed = 0;
  for (const Found& entry : found) {
    if (entry.parent.valid() && remove_orphan(entry.parent.get(), entry.name.c_str())) {
      ++removed;
    }
  }
  return removed;
}

// The orphans in the application-support directory, at its top or at any depth.
std::vector<Found> find_in_support(bool deep) {
  std::vector<Found> found;
  base::FileDescriptor support = open_support();
  if (support.valid()) {
    find(::fcntl(support.get(), F_DUPFD_CLOEXEC, 0), deep, found);
  }
  return found;
}

} // namespace

std::size_t sweep_top_orphans() {
  return remove_found(find_in_support(false));
}

std::size_t sweep_deep_orphans() {
  const std::vector<Found> found = find_in_support(true);
  if (found.empty()) {
    return 0;
  }
  const auto guard = storage::lock();
  return guard ? remove_found(found) : 0;
}

} // namespace twe::library
