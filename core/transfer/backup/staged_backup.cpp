#include "core/transfer/backup/staged_backup.h"

#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/transfer/backup/background_entries.h"
#include "core/transfer/backup/backup_reader.h"
#include "core/transfer/backup/letter_case.h"

#include <sys/stat.h>
#include <unistd.h>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// `directory` and those of its ancestors that do not exist, innermost first.
std::vector<fs::path> missing_directories(const fs::path& directory) {
  std::vector<fs::path> missing;
  struct stat status;
  for (fs::path at = directory; at.has_relative_path() && ::lstat(at.c_str(), &status) != 0;
       at = at.parent_path()) {
    missing.push_back(at);
  }
  return missing;
}

} // namespace

StagedBackup::~StagedBackup() {
  stage_.reset();
  if (!roots_ensured_) {
    // Only empty directories go; one that something else has filled meanwhile stays.
    for (const fs::path& directory : made_) {
      ::rmdir(directory.c_str());
    }
  }
}

base::Status StagedBackup::read(const fs::path& file) {
  BackgroundEntries background([this](BackupEntry& entry) -> base::Status {
    TWE_TRY(ensure_stage());
    return entries_->add(entry);
  });
  if (auto read = read_backup(file, [&](BackupEntry& entry) { return background.push(entry); });
      !read) {
    // Not a backup, or not a supported one: what still waits is of no use.
    background.abandon();
    return read;
  }
  const base::Status written = background.finish();
  // Making the stage would have made the roots before any entry was written.
  roots_ensured_ = true;
  TWE_TRY(library::ensure_roots());
  if (!written) {
    return written;
  }
  return ensure_stage();
}

base::Status StagedBackup::ensure_stage() {
  if (stage_) {
    return {};
  }
  const auto support = TWE_TRY(library::app_support());
  made_ = missing_directories(support);
  TWE_TRY(library::create_dir_all(support));
  auto stage = TWE_TRY(library::Stage::create(support, ".twe-stage-"));
  stage_.emplace(std::move(stage));
  // The stage lies where the restored files go: names it merges, the library would merge too.
  const bool merges_case = TWE_TRY(merges_letter_case(stage_->path()));
  entries_.emplace(stage_->path(), merges_case);
  return {};
}

} // namespace twe::transfer
