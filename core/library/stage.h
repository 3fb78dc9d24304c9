#pragma once

#include "core/base/error.h"
#include "core/base/files.h"

#include <filesystem>
#include <string_view>

namespace twe::library {

// A hidden working directory "<prefix><uuid>" made in a parent directory (one
// level). While the value lives this process holds an exclusive flock on it,
// which tells the start-up sweep of every instance (sweep_orphans) that its
// owner is alive. When the value goes, the directory is removed with
// everything in it: on success, on error and on unwinding alike. A failure to
// remove it is ignored; the next start-up sweep takes what is left. After a
// final rename has moved the directory or its content away there is simply
// less to remove.
class Stage {
public:
  static base::Result<Stage> create(const std::filesystem::path& parent, std::string_view prefix);
  // ".twe-stage-<uuid>" directly in the application-support directory, after
  // making sure the library roots exist.
  static base::Result<Stage> create_in_library();

  Stage(Stage&& other) noexcept;
  Stage& operator=(Stage&&) = delete;
  Stage(const Stage&) = delete;
  ~Stage();

  const std::filesystem::path& path() const { return path_; }

private:
  Stage(std::filesystem::path path, base::FileDescriptor parent, base::FileDescriptor lock)
      : path_(std::move(path)), parent_(std::move(parent)), lock_(std::move(lock)) {}

  std::filesystem::path path_;
  // The directory it was made in, where it is removed from: removing it
  // needs nothing more to be opened.
  base::FileDescriptor parent_;
  base::FileDescriptor lock_;
};

// Takes the owner's lock on an open stage or temporary file, without waiting:
// 0, or the errno of the failure (EWOULDBLOCK while another holds it). The
// lock lasts as long as the descriptor is open.
int lock_owned(int fd);

} // namespace twe::library
