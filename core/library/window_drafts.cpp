/*
 * Keeps each window's draft journal as a file under Drafts in the application-support directory.
 * write_window_drafts checks the label and the record, then deletes the journal, replaces it
 * atomically or appends one line through append_line, and creates the directory only when it
 * writes. read_window_drafts returns one window's journal, or lists the directory and returns
 * every journal whose file name is a valid label, sorted by label. Labels are checked on both
 * paths because they become file names.
 */
#include "core/library/window_drafts.h"

#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/paths.h"
#include "core/library/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".jsonl";
constexpr std::string_view kContentPrefix = "content-";

// Fails only when the application-support directory cannot be found; the Drafts directory itself
// may not exist yet.
base::Result<fs::path> drafts_dir() {
  return TWE_TRY(app_support()) / "Drafts";
}

base::Status ensure_dir(const fs::path& dir) {
  // Creates one level only, readable by the owner alone. An existing directory counts as success;
  // a missing application-support directory is the system's error.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return base::fail_last_os();
  }
  return {};
}

// Appends the line durably. A line cut short by an earlier crash is closed
// first, so that the new record never glues onto its remains.
base::Status append_line(const fs::path& file, std::string_view line) {
  const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return base::fail_last_os();
  }
  std::string bytes;
  struct stat status;
  // Starting from '\n' means that an empty file, or one whose size or last byte cannot be read,
  // gets no extra break. A file ending in "ab" gets "\nrecord\n" appended.
  char last = '\n';
  if (::fstat(fd, &status) == 0 && status.st_size > 0 &&
      ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n') {
    bytes.push_back('\n');
  }
  bytes.append(line);
  bytes.push_back('\n');
  int error = write_all(fd, bytes);
  // The data is synced only after a full write, and the first error, from the write or from the
  // sync, is the one returned.
  if (error == 0 && ::fdatasync(fd) != 0) {
    error = errno;
  }
  ::close(fd);
  return error == 0 ? base::Status{} : base::fail_os(error);
}

} // namespace

bool valid_window_label(std::string_view label) {
  if (label == "main") {
    return true;
  }
  if (!label.starts_with(kContentPrefix)) {
    return false;
  }
  const auto rest = label.substr(kContentPrefix.size());
  // For example "content-a_1" passes, while "content-", "content-a.b" and 65 characters after the
  // prefix fail.
  return !rest.empty() && rest.size() <= 64 && std::ranges::all_of(rest, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

base::Status write_window_drafts(std::string_view label, std::string_view record, bool replace) {
  if (!valid_window_label(label)) {
    return base::fail("无效窗口标签");
  }
  // A break inside the record would split it into two journal lines.
  if (record.find('\n') != std::string_view::npos || record.find('\r') != std::string_view::npos ||
      !base::is_valid_utf8(record)) {
    return base::fail("草稿记录无效");
  }
  const auto dir = TWE_TRY(drafts_dir());
  const auto file = dir / (std::string(label) + std::string(kSuffix));
  // Deleting comes before ensure_dir, so clearing a journal never creates the directory; a journal
  // that is already gone is no failure.
  if (replace && record.empty()) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
      return base::fail_last_os();
    }
    return {};
  }
  TWE_TRY(ensure_dir(dir));
  if (replace) {
    std::string bytes(record);
    bytes.push_back('\n');
    return atomic_write(file, bytes);
  }
  return append_line(file, record);
}

base::Result<std::vector<WindowDrafts>> read_window_drafts(std::optional<std::string_view> only) {
  const auto dir = TWE_TRY(drafts_dir());
  std::vector<WindowDrafts> found;
  // A window starting reads its own journal alone: the others may hold whole notes.
  if (only) {
    if (!valid_window_label(*only)) {
      return base::fail("无效窗口标签");
    }
    auto journal = read_file_bytes(dir / (std::string(*only) + std::string(kSuffix)));
    if (journal) {
      found.push_back({std::string(*only), std::move(*journal)});
    } else if (journal.error().os_code() != ENOENT) {
      return std::unexpected(journal.error());
    }
    return found;
  }
  std::error_code error;
  fs::directory_iterator entries(dir, error);
  if (error == std::errc::no_such_file_or_directory) {
    return found;
  }
  if (error) {
    return base::fail_os(error.value());
  }
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().native();
    if (!name.ends_with(kSuffix)) {
      continue;
    }
    std::string label = name.substr(0, name.size() - kSuffix.size());
    if (!valid_window_label(label) || !entry.is_regular_file(error)) {
      continue;
    }
    auto journal = read_file_bytes(entry.path());
    if (!journal) {
      return std::unexpected(journal.error());
    }
    found.push_back({std::move(label), std::move(*journal)});
  }
  std::ranges::sort(found, {}, &WindowDrafts::label);
  return found;
}

} // namespace twe::library
