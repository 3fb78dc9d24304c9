#pragma once

#include "core/base/error.h"
#include "core/transfer/backup/backup_reader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>

namespace twe::transfer {

// Writes the entries of a backup into a stage, one at a time, checking each
// path, the running size limits, the Base64 data and its SHA-256 first.
// Files are not flushed one by one (see staged_files.h): the caller flushes
// the stage once before moving anything out of it.
class RestoreEntries {
public:
  explicit RestoreEntries(std::filesystem::path stage) : stage_(std::move(stage)) {}

  base::Status add(const BackupEntry& entry);

  // Entries under "Notebooks" whose path ends with ".note.json".
  std::uint64_t note_count() const { return note_count_; }

private:
  base::Status create_directories(const std::filesystem::path& directory);

  std::filesystem::path stage_;
  std::unordered_set<std::string> seen_;        // lower-cased paths
  std::unordered_set<std::string> directories_; // known to exist in the stage
  std::uint64_t base64_total_ = 0;
  std::uint64_t decoded_total_ = 0;
  std::uint64_t note_count_ = 0;
  std::string bytes_; // one entry's decoded data at a time
};

} // namespace twe::transfer
