#include "core/library/change_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

namespace twe::library {
namespace {

constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// File systems whose changes, from any process on this machine, reach inotify.
bool is_local(long type) {
  switch (static_cast<unsigned long>(type)) {
  case EXT4_SUPER_MAGIC: // also ext2 and ext3
  case XFS_SUPER_MAGIC:
  case BTRFS_SUPER_MAGIC:
  case TMPFS_MAGIC:
  case F2FS_SUPER_MAGIC:
  case OVERLAYFS_SUPER_MAGIC:
  case MSDOS_SUPER_MAGIC:
  case 0x2011BAB0: // exFAT
  case 0x7366746E: // NTFS
  case 0x2FC12FC1: // ZFS
  case 0xCA451A4E: // bcachefs
    return true;
  default:
    return false;
  }
}

} // namespace

ChangeWatch::~ChangeWatch() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool ChangeWatch::restart() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  changed_ = false;
  devices_.clear();
  return fd_ >= 0;
}

bool ChangeWatch::add(int dir, const char* name) {
  if (fd_ < 0) {
    return false;
  }
  // inotify takes a path; the descriptor's own link keeps it the directory already opened.
  std::string path = "/proc/self/fd/" + std::to_string(dir);
  if (name) {
    path.append("/").append(name);
  }
  return ::inotify_add_watch(fd_, path.c_str(), kEvents) >= 0;
}

bool ChangeWatch::trusted(dev_t device, int dir, const char* path) {
  const auto known = std::find_if(devices_.begin(), devices_.end(),
                                  [device](const auto& entry) { return entry.first == device; });
  if (known != devices_.end()) {
    return known->second;
  }
  bool local = false;
  const int file = ::openat(dir, path, O_PATH | O_CLOEXEC);
  if (file >= 0) {
    struct statfs status;
    local = ::fstatfs(file, &status) == 0 && is_local(status.f_type);
    ::close(file);
  }
  devices_.emplace_back(device, local);
  return local;
}

bool ChangeWatch::changed() {
  if (fd_ < 0) {
    return true;
  }
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      changed_ = true;
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Anything but "no more events" leaves the watch in doubt.
    if (got == 0 || errno != EAGAIN) {
      changed_ = true;
    }
    return changed_;
  }
}

} // namespace twe::library
