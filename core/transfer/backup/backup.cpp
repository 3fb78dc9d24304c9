/*
 * Builds the backup of both library roots into one in-memory JSON text, then writes it to a fresh
 * outside path in one atomic write.
 */
#include "core/transfer/backup/backup.h"

#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "core/transfer/backup/backup_entries.h"
#include "core/transfer/export/external_destination.h"

namespace twe::transfer {

base::Result<TransferResult> backup(std::string_view destination) {
  TWE_TRY(library::ensure_roots());
  const auto target = TWE_TRY(external_destination(destination));
  const auto support = TWE_TRY(library::app_support());
  BackupEntries entries;
  std::uint64_t total = 0;
  // One running total spans both roots, so the byte budget covers the whole backup.
  for (const char* root : {"Notebooks", "Trash"}) {
    TWE_TRY(collect(support, root, entries, total));
  }
  // Read before the next line, because finish() consumes entries.
  const std::uint64_t note_count = entries.note_count();
  TWE_TRY(library::atomic_write(target, std::move(entries).finish()));
  return TransferResult{target.string(), note_count};
}

} // namespace twe::transfer
