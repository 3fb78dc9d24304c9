#include "core/library/note_content.h"

#include "core/base/files.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/note_package.h"
#include "core/library/paths.h"
#include "core/library/text_file.h"
#include "core/library/version_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <optional>

namespace twe::library {
namespace {

namespace fs = std::filesystem;

// The package directory of `path`, checked and repaired.
base::Result<fs::path> open_package(std::string_view path) {
  auto package = TWE_TRY(notebook_path(path));
  TWE_TRY(ensure_note_package(package));
  return package;
}

// Whether the file was last written less than kVersionInterval before `now`.
// A time that cannot be read or lies in the future counts as old.
bool written_recently(const fs::path& file, base::TimePoint now) {
  struct stat status;
  if (::stat(file.c_str(), &status) != 0) {
    return false;
  }
  const base::TimePoint modified = modification_time(status);
  return modified <= now && now - modified < kVersionInterval;
}

// Keeps `current` in the history: a burst of saves replaces the newest
// version, otherwise a new one is added and the oldest beyond the limit go.
base::Status keep_version(const fs::path& package, std::string_view current, base::TimePoint now) {
  const fs::path versions = package / "versions";
  if (!base::is_directory(versions, base::Links::Follow) && ::mkdir(versions.c_str(), 0777) != 0) {
    return base::fail_last_os();
  }
  auto names = TWE_TRY(list_version_files(versions));
  if (!names.empty()) {
    const fs::path newest = versions / names.back();
    if (written_recently(newest, now)) {
      return atomic_write(newest, current);
    }
  }
  TWE_TRY(atomic_write(versions / version_file_name(now), current));
  return prune_note_versions(versions);
}

// Only a change beyond leading and trailing white space is worth a version.
bool needs_version(std::string_view current, std::string_view content) {
  return current != content && base::trim_white_space(current) != base::trim_white_space(content);
}

// Writes `content` as the note's text; `current` is the text it replaces, if
// the file existed. The history is kept first, so a failed version leaves the
// note unwritten.
base::Status replace_text(const fs::path& package, const std::optional<std::string>& current,
                          std::string_view content, base::TimePoint now) {
  if (current && needs_version(*current, content)) {
    TWE_TRY(keep_version(package, *current, now));
  }
  return atomic_write(note_markdown_path(package), content);
}

// The size and a 64-bit hash of the bytes: cheap enough to take of a large note
// every few seconds, and a page that holds a stale one merely reads the text.
std::string text_digest(std::string_view bytes) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(std::hash<std::string_view>{}(bytes)));
  return std::to_string(bytes.size()) + '-' + hash;
}

} // namespace

base::Json to_json(const NoteTextCheck& check) {
  base::Json record = base::Json::object();
  record["digest"] = check.digest;
  record["text"] = check.text ? base::Json(*check.text) : base::Json(nullptr);
  return record;
}

base::Result<NoteTextCheck> read_note_if_changed(std::string_view path, std::string_view known) {
  auto package = TWE_TRY(open_package(path));
  auto bytes = TWE_TRY(read_file_bytes(note_markdown_path(package)));
  NoteTextCheck check{.digest = text_digest(bytes), .text = std::nullopt};
  if (check.digest != known) {
    // Refused as read_note refuses it, so the page never takes in text read_note would not give.
    if (!base::is_valid_utf8(bytes)) {
      return base::fail_os(EILSEQ);
    }
    check.text = std::move(bytes);
  }
  return check;
}

base::Result<std::string> read_note(std::string_view path) {
  auto package = TWE_TRY(open_package(path));
  return read_utf8_file(note_markdown_path(package));
}

base::Status write_note(std::string_view path, std::string_view content, base::TimePoint now) {
  auto package = TWE_TRY(open_package(path));
  const fs::path markdown = note_markdown_path(package);
  std::optional<std::string> current;
  struct stat status;
  if (::stat(markdown.c_str(), &status) == 0) {
    auto text = TWE_TRY(read_utf8_file(markdown));
    current = std::move(text);
  }
  return replace_text(package, current, content, now);
}

base::Status save_note(std::string_view path, std::string_view content, std::string_view expected,
                       base::TimePoint now) {
  // One resolution and one read serve both the conflict check and the version.
  auto package = TWE_TRY(open_package(path));
  auto current = TWE_TRY(read_utf8_file(note_markdown_path(package)));
  if (current == content) {
    return {};
  }
  if (current != expected) {
    return base::fail(kConflict);
  }
  return replace_text(package, std::move(current), content, now);
}

} // namespace twe::library
