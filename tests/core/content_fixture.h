/*
 * Shared helpers for the note tests. They read and write whole files as bytes, set and read a
 * file's modification time to the nanosecond, look up inodes and override TZ for a scope. NoteTest
 * puts one Markdown-only note in a temporary home before each test and lists that note's versions
 * directory.
 */
#pragma once

#include "core/base/time_format.h"
#include "core/library/paths.h"
#include "tests/core/temp_home.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode returns the bytes unchanged; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  // Any old content is truncated; a failure to open is not reported.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

inline void set_modified(const fs::path& path, base::TimePoint time) {
  const auto since_epoch = time.time_since_epoch();
  // floor keeps the nanosecond part in 0..999,999,999 even before the epoch, so -0.25 s becomes -1
  // s plus 750,000,000 ns.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  // UTIME_OMIT leaves the access time as it is; only the modification time is set.
  const timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<time_t>(seconds.count()),
       static_cast<long>(std::chrono::nanoseconds(since_epoch - seconds).count())}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline base::TimePoint modified(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return base::TimePoint(std::chrono::duration_cast<base::TimePoint::duration>(
      std::chrono::seconds(status.st_mtim.tv_sec) +
      std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

inline ino_t inode(const fs::path& path) {
  struct stat status {};
  // lstat is used so a symbolic link reports its own inode, not its target's.
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// Sets the local time zone for as long as it lives.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* value = std::getenv("TZ")) {
      saved_ = value;
    }
    ::setenv("TZ", zone, 1);
  }
  ~ScopedTimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }

private:
  std::optional<std::string> saved_;
};

// A temporary library holding the note "Work/Plan" with a Markdown file only.
class NoteTest : public TempHomeTest {
protected:
  static constexpr const char* kNote = "Work/Plan";
  static constexpr const char* kFirstText = "# Plan\n\nfirst draft\n";

  // Every test starts with kNote holding kFirstText, and package_ points at its directory.
  void SetUp() override { package_ = make_note(kNote, kFirstText); }

  fs::path make_note(std::string_view relative, std::string_view text) {
    const fs::path package = home_.app_support() / "Notebooks" / relative;
    fs::create_directories(package);
    write_file(markdown(package), text);
    return package;
  }

  static fs::path markdown(const fs::path& package) {
    // The Markdown file is named after the package, for example Work/Plan/Plan.md.
    return package / (package.filename().string() + ".md");
  }

  fs::path versions() const { return package_ / "versions"; }

  // Every entry of the package's `versions`, by name.
  std::vector<std::string> version_names() const { return version_names_in(package_); }
  static std::vector<std::string> version_names_in(const fs::path& package) {
    std::vector<std::string> names;
    // A package without a versions directory simply has no versions, which is not an error.
    if (fs::is_directory(package / "versions")) {
      for (const auto& entry : fs::directory_iterator(package / "versions")) {
        names.push_back(entry.path().filename().string());
      }
    }
    // Sorted so tests can index versions by name order.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path package_;
};

} // namespace twe::test
