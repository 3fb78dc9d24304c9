#pragma once

#include "core/base/error.h"
#include "core/library/stage.h"
#include "core/transfer/backup/restore_entries.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace twe::transfer {

// A backup file read into a `.twe-stage-` directory of the library, the first
// half of a restore. The entries are written on a second thread while the file
// is still being read, and the stage is made when the first entry arrives. The
// library roots are only made once the whole file has proved to be a backup,
// so that a file that is not one leaves no trace at all, not even the roots of
// a library that did not exist yet. Failures rank as if the file had been read
// whole first: the file's own, then the roots', then the entries' in order.
// The stage is removed with the value.
class StagedBackup {
public:
  StagedBackup() = default;
  StagedBackup(const StagedBackup&) = delete;
  StagedBackup& operator=(const StagedBackup&) = delete;
  ~StagedBackup();

  base::Status read(const std::filesystem::path& file);

  // Valid after a successful read().
  const std::filesystem::path& path() const { return stage_->path(); }
  std::uint64_t note_count() const { return entries_->note_count(); }

private:
  base::Status ensure_stage();

  std::optional<library::Stage> stage_;
  std::optional<RestoreEntries> entries_;
  // Directories made only to hold the stage, innermost first.
  std::vector<std::filesystem::path> made_;
  bool roots_ensured_ = false;
};

} // namespace twe::transfer
