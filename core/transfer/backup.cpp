/*
 * Backs up the Notebooks and Trash folders under the app support folder into one file at an
 * external destination. The file is written atomically, and the result reports where it went and
 * how many notes it holds.
 */
#include "core/transfer/backup.h"

#include "core/library/atomic_write.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/transfer/backup_entries.h"
#include "core/transfer/external_destination.h"

namespace twe::transfer {

base::Result<TransferResult> backup(std::string_view destination) {
  if (auto roots = library::ensure_roots(); !roots) {
    return std::unexpected(roots.error());
  }
  const auto target = external_destination(destination);
  if (!target) {
    return std::unexpected(target.error());
  }
  const auto support = library::app_support();
  if (!support) {
    return std::unexpected(support.error());
  }
  BackupEntries entries;
  std::uint64_t total = 0;
  // Both roots feed the same entries, and `total` accumulates across them.
  for (const char* root : {"Notebooks", "Trash"}) {
    if (auto collected = collect(*support, root, entries, total); !collected) {
      return std::unexpected(collected.error());
    }
  }
  // Counted before `entries` is moved into finish(), after which it is no longer used.
  const std::uint64_t note_count = entries.note_count();
  if (auto written = library::atomic_write(*target, std::move(entries).finish()); !written) {
    return std::unexpected(written.error());
  }
  return TransferResult{target->string(), note_count};
}

} // namespace twe::transfer
