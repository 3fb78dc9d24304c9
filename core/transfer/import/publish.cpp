/*
 * Moves a staged tree into a library directory by renaming, and records each moved entry and each
 * directory that received one in a Published, so the caller can flush those directories or remove
 * the entries again. Staged entries are handled in name order. At each level, regular files are
 * skipped and anything that is neither a file nor a directory stops the whole publish. A staged
 * sub-notebook meeting an existing notebook of its name is published into it by recursion rather
 * than moved. Note detection reads a failing lstat other than ENOENT as an error, never as "no
 * note".
 */
#include "core/transfer/import/publish.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/remove_tree.h"
#include "core/transfer/backup/staged_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// Only appends a directory not already listed, found by a linear search, so flush_published
// flushes each receiving directory once.
void record(Published& published, const fs::path& entry, const fs::path& destination) {
  published.entries.push_back(entry);
  if (std::find(published.directories.begin(), published.directories.end(), destination) ==
      published.directories.end()) {
    published.directories.push_back(destination);
  }
}

// The status of the ".note.json" entry of `dir`, nothing when there is none, and the system's
// error when that cannot be told: a passing failure must not turn a note into a notebook.
base::Result<std::optional<struct stat>> note_file_status(const fs::path& dir) {
  struct stat status;
  // This is lstat, so a link named ".note.json" counts as present here; publish additionally
  // requires a regular file before treating a staged entry as a note.
  if (::lstat((dir / ".note.json").c_str(), &status) == 0) {
    return status;
  }
  if (errno != ENOENT) {
    return base::fail_last_os();
  }
  return std::nullopt;
}

} // namespace

base::Result<bool> looks_like_note(const fs::path& dir) {
  if (TWE_TRY(note_file_status(dir))) {
    return true;
  }
  struct stat status;
  // This stat follows links: "/lib/Trip" counts as a note when "/lib/Trip/Trip.md" is, or leads
  // to, a regular file.
  const fs::path text_file = dir / (dir.filename().native() + ".md");
  return ::stat(text_file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

base::Status publish(const fs::path& staged, const fs::path& destination, Published& published) {
  auto names = TWE_TRY(base::directory_names(staged));
  // Sorted so that entries are moved, and free names handed out, in name order whatever order the
  // directory listing gives.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path entry = staged / name;
    struct stat status;
    if (::lstat(entry.c_str(), &status) != 0) {
      return base::fail_last_os();
    }
    if (S_ISREG(status.st_mode)) {
      continue;
    }
    if (!S_ISDIR(status.st_mode)) {
      return base::fail(base::kLinkOrSpecialFile);
    }
    if (!base::is_valid_utf8(name)) {
      return base::fail(base::kInvalidFileName);
    }
    const auto note_file = TWE_TRY(note_file_status(entry));
    const bool is_note = note_file && S_ISREG(note_file->st_mode);
    // Only a staged sub-notebook looks for a namesake. A link or special file there fails; an
    // existing non-note directory receives the merge; an existing file or note falls through to a
    // free name.
    if (!is_note && ::lstat((destination / name).c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
        return base::fail(base::kLinkOrSpecialFile);
      }
      if (S_ISDIR(status.st_mode) && !TWE_TRY(looks_like_note(destination / name))) {
        TWE_TRY(publish(entry, destination / name, published));
        continue;
      }
    }
    // Example: with "Trip" and "Trip 2" taken, "Trip" is published as "Trip 3".
    const std::string final_name = base::free_name(destination, name, base::Links::Stay);
    // A note's text file carries the package's name, so it is renamed while still in the stage,
    // before the package moves.
    if (is_note && final_name != name) {
      TWE_TRY(base::rename_entry(entry / (name + ".md"), entry / (final_name + ".md")));
    }
    const fs::path candidate = destination / final_name;
    TWE_TRY(rename_into_place(entry, candidate));
    // Recorded only after the rename succeeded; a merged sub-notebook is not recorded itself, only
    // what was moved into it.
    record(published, candidate, destination);
  }
  return {};
}

void roll_back(const Published& published) {
  for (auto entry = published.entries.rbegin(); entry != published.entries.rend(); ++entry) {
    (void)library::remove_tree(*entry);
  }
}

base::Status flush_published(const Published& published) {
  // Stops at the first directory that fails to flush.
  for (const fs::path& directory : published.directories) {
    TWE_TRY(flush_directory(directory));
  }
  return {};
}

} // namespace twe::transfer
