/*
 * Restores a backup in steps: stage it, check both roots, name a new top-level notebook, and
 * rewrite trash items with new ids. Then flush once and rename everything into the library.
 * publish() undoes its own renames if any later step fails.
 */
#include "core/transfer/backup/restore.h"

#include "core/base/files.h"
#include "core/base/time_format.h"
#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/remove_tree.h"
#include "core/transfer/backup/restore_trash.h"
#include "core/transfer/backup/staged_backup.h"
#include "core/transfer/backup/staged_files.h"
#include "core/transfer/backup/unique_name.h"

#include <sys/stat.h>

#include <chrono>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// Moves the restored notebooks and trash items into the library, all or none.
base::Status publish(const fs::path& notebooks, const fs::path& group_directory,
                     const std::vector<TrashMove>& trash) {
  // If this first rename fails, nothing has been published and there is nothing to undo.
  TWE_TRY(rename_into_place(notebooks, group_directory));
  std::vector<const fs::path*> published{&group_directory};
  base::Status outcome;
  for (const TrashMove& item : trash) {
    if (outcome = rename_into_place(item.from, item.to); !outcome) {
      break;
    }
    published.push_back(&item.to);
  }
  if (outcome) {
    // The parent directories are flushed so that the renames themselves are durable.
    outcome = flush_directory(group_directory.parent_path());
  }
  if (outcome && !trash.empty()) {
    outcome = flush_directory(trash.front().to.parent_path());
  }
  if (!outcome) {
    // Removes what was moved in, newest first. Errors here are ignored, so the first failure is
    // the one returned.
    for (auto at = published.rbegin(); at != published.rend(); ++at) {
      (void)library::remove_tree(**at);
    }
  }
  return outcome;
}

} // namespace

base::Result<TransferResult> restore(std::string_view backup_file) {
  StagedBackup staged;
  TWE_TRY(staged.read(fs::path(backup_file)));
  const fs::path notebooks = staged.path() / "Notebooks";
  const fs::path trash = staged.path() / "Trash";
  // Links::Stay means a link in the staged tree does not count as a directory.
  if (!base::is_directory(notebooks, base::Links::Stay) ||
      !base::is_directory(trash, base::Links::Stay)) {
    return base::fail("备份缺少笔记库或回收站");
  }
  const auto group = TWE_TRY(unique_name(
      "恢复 " + base::format_local_time(std::chrono::system_clock::now(), "%Y%m%d-%H%M%S")));
  // Replace overwrites any root notebook metadata that came with the backup.
  TWE_TRY(write_staged_file(notebooks / ".notebook.json", R"({"icon":"folder","colorHex":null})",
                            Existing::Replace));
  // Runs before the notebook path is resolved, because it rewrites each item's original path under
  // the group name.
  const auto moves = TWE_TRY(reidentify_trash(trash, group));
  const auto group_directory = TWE_TRY(library::notebook_path(group));
  // Nothing staged was flushed while it was written: one flush of the file
  // system before the first rename makes all of it durable at once.
  TWE_TRY(flush_file_system(staged.path()));
  TWE_TRY(publish(notebooks, group_directory, moves));
  return TransferResult{group, staged.note_count()};
}

} // namespace twe::transfer
