#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>

namespace twe::transfer {

// A hidden staging directory that is removed, with everything in it, when the
// value goes out of scope: on success, on error and on unwinding alike. A
// failure to remove it is ignored. After a final rename has moved its content
// away there is simply less to remove.
class Stage {
public:
  // `.twe-stage-<uuid>` directly in the application-support directory, after
  // making sure the library roots exist.
  static base::Result<Stage> create_in_library();
  // `<prefix><uuid>` directly in `parent` (one level), e.g. ".twe-export-".
  static base::Result<Stage> create(const std::filesystem::path& parent, std::string_view prefix);

  Stage(Stage&& other) noexcept;
  Stage& operator=(Stage&&) = delete;
  Stage(const Stage&) = delete;
  ~Stage();

  const std::filesystem::path& path() const { return path_; }

private:
  explicit Stage(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

} // namespace twe::transfer
