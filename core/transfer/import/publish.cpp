#include "core/transfer/import/publish.h"

#include "core/base/files.h"
#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/remove_tree.h"
#include "core/transfer/backup/staged_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

void record(Published& published, const fs::path& entry, const fs::path& destination) {
  published.entries.push_back(entry);
  if (std::find(published.directories.begin(), published.directories.end(), destination) ==
      published.directories.end()) {
    published.directories.push_back(destination);
  }
}

} // namespace

bool looks_like_note(const fs::path& dir) {
  struct stat status;
  if (::lstat((dir / ".note.json").c_str(), &status) == 0) {
    return true;
  }
  const fs::path text_file = dir / (dir.filename().native() + ".md");
  return ::stat(text_file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

base::Status publish(const fs::path& staged, const fs::path& destination, Published& published) {
  auto names = TWE_TRY(base::directory_names(staged));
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
    const bool is_note = base::is_regular_file(entry / ".note.json", base::Links::Stay);
    if (!is_note && ::lstat((destination / name).c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
        return base::fail(base::kLinkOrSpecialFile);
      }
      if (S_ISDIR(status.st_mode) && !looks_like_note(destination / name)) {
        TWE_TRY(publish(entry, destination / name, published));
        continue;
      }
    }
    const std::string final_name = base::free_name(destination, name, base::Links::Stay);
    if (is_note && final_name != name) {
      TWE_TRY(base::rename_entry(entry / (name + ".md"), entry / (final_name + ".md")));
    }
    const fs::path candidate = destination / final_name;
    TWE_TRY(rename_into_place(entry, candidate));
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
  for (const fs::path& directory : published.directories) {
    TWE_TRY(flush_directory(directory));
  }
  return {};
}

} // namespace twe::transfer
