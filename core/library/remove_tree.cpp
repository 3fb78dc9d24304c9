/*
 * Deletes a directory tree through descriptors, depth first. remove_tree opens the parent
 * directory, remove_tree_at stats the entry without following a link, and remove_entry either
 * unlinks a non-directory or opens the directory with O_NOFOLLOW, reads all its entries, recurses
 * into each and then removes the emptied directory. ENOENT at any step counts as already removed,
 * and the first other error stops the whole walk.
 */
#include "core/library/remove_tree.h"

#include "core/base/files.h"
#include "core/base/try.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace twe::library {
namespace {

// The entries of an open directory with whether each is a directory (links
// are not), read whole before anything in it is removed.
base::Result<std::vector<std::pair<std::string, bool>>> read_entries(DIR* stream) {
  std::vector<std::pair<std::string, bool>> entries;
  // errno is cleared before every readdir, so that a null answer with errno still 0 means the end
  // of the stream and anything else a read error.
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      bool directory = entry->d_type == DT_DIR;
      // Some filesystems report no type; fstatat without following decides, so a link counts as a
      // non-directory and is unlinked itself.
      if (entry->d_type == DT_UNKNOWN) {
        struct stat status;
        directory = ::fstatat(::dirfd(stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(status.st_mode);
      }
      entries.emplace_back(name, directory);
    }
    errno = 0;
  }
  if (errno != 0) {
    return base::fail_last_os();
  }
  return entries;
}

base::Status remove_entry(int parent, const char* name, bool directory) {
  if (!directory) {
    // unlinkat with flags 0 removes a link itself and never its target.
    if (::unlinkat(parent, name, 0) != 0 && errno != ENOENT) {
      return base::fail_last_os();
    }
    return {};
  }
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT ? base::Status{} : base::fail_last_os();
  }
  // The entries go relative to this descriptor, so that they are removed
  // from this very directory and never through a link swapped in for it.
  const base::DirectoryStream stream(::fdopendir(fd));
  if (!stream) {
    // errno is saved before close can change it; fdopendir did not take the descriptor, so it is
    // closed here.
    const int error = errno;
    ::close(fd);
    return base::fail_os(error);
  }
  // Reading every entry before removing any keeps the stream from being walked while entries are
  // unlinked from it.
  const auto entries = TWE_TRY(read_entries(stream.get()));
  for (const auto& [child, child_is_directory] : entries) {
    TWE_TRY(remove_entry(::dirfd(stream.get()), child.c_str(), child_is_directory));
  }
  // The emptied directory is removed by name in its parent, after all of its entries.
  if (::unlinkat(parent, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
    return base::fail_last_os();
  }
  return {};
}

} // namespace

base::Status remove_tree_at(int parent, const char* name) {
  struct stat status;
  if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? base::Status{} : base::fail_last_os();
  }
  return remove_entry(parent, name, S_ISDIR(status.st_mode));
}

base::Status remove_tree(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  // "a/b/" has an empty filename, and "." or ".." cannot be removed, so these fail with EINVAL.
  if (name.empty() || name == "." || name == "..") {
    return base::fail_os(EINVAL);
  }
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    // A bare name such as "x" is removed from the current directory.
    return remove_tree_at(AT_FDCWD, name.c_str());
  }
  const base::FileDescriptor directory(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) {
    // A parent that does not exist means there is nothing to remove.
    return errno == ENOENT ? base::Status{} : base::fail_last_os();
  }
  return remove_tree_at(directory.get(), name.c_str());
}

} // namespace twe::library
