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
// the stage once before moving anything out of it. Two paths are duplicates
// when they name one file on the stage's file system: the same text, or with
// `merges_case`, the same text but for letter case, in any script.
class RestoreEntries {
public:
  RestoreEntries(std::filesystem::path stage, bool merges_case)
      : stage_(std::move(stage)), merges_case_(merges_case) {}

  base::Status add(const BackupEntry& entry);

  // Entries under "Notebooks" whose path ends with ".note.json".
  std::uint64_t note_count() const { return note_count_; }

private:
  base::Status create_directories(const std::filesystem::path& directory);

  std::filesystem::path stage_;
  bool merges_case_;
  std::unordered_set<std::string> seen_;        // paths, lower-cased with merges_case_
  std::unordered_set<std::string> directories_; // known to exist in the stage
  std::uint64_t base64_total_ = 0;
  std::uint64_t decoded_total_ = 0;
  std::uint64_t note_count_ = 0;
  std::string bytes_; // one entry's decoded data at a time
};

} // namespace twe::transfer
