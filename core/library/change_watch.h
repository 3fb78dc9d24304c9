#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

namespace twe::library {

// A set of directories watched for changes through inotify, so that a library
// read once can be confirmed unchanged without reading it again. Only local
// file systems are trusted: network and user-space file systems do not report
// changes made from elsewhere. Not thread-safe; callers serialise.
class ChangeWatch {
public:
  ChangeWatch() = default;
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;
  ~ChangeWatch();

  // Drops every watch and starts an empty set; false when inotify is unavailable.
  bool restart();

  // Watches `name` in the open directory `dir` (`dir` itself for null) for
  // entries created, removed, renamed, written or changed in their status.
  // False when it cannot be watched: the set is then incomplete.
  bool add(int dir, const char* name);

  // Whether changes on `device`, which holds `path` (relative to `dir`), are
  // reported by the kernel (a local file system).
  bool trusted(dev_t device, int dir, const char* path);

  // Whether anything watched changed, or events were lost, since restart().
  // Reads the pending events; a change stays reported until the next restart().
  bool changed();

private:
  int fd_ = -1;
  bool changed_ = false;
  std::vector<std::pair<dev_t, bool>> devices_;
};

} // namespace twe::library
