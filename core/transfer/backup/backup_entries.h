#pragma once

#include "core/base/error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace twe::transfer {

// What a backup file may hold, and what one restore may decode from it.
inline constexpr std::size_t max_backup_entries = 50000;
inline constexpr std::uint64_t max_backup_base64 = 536870912;
inline constexpr std::string_view backup_format = "TarnwickEditor";
inline constexpr std::uint32_t backup_version = 1;

// The entries of a backup as they are collected, kept directly as the compact
// JSON text of the file so that no second copy of the data is ever built.
class BackupEntries {
public:
  BackupEntries();

  std::size_t size() const { return count_; }
  // Entries whose path ends with ".note.json".
  std::uint64_t note_count() const { return note_count_; }

  void add_directory(std::string_view path);
  void add_file(std::string_view path, std::string_view content);

  // The whole backup file: format, version and the entries in the order added.
  std::string finish() &&;

private:
  void add_path(std::string_view path);

  std::string text_;
  std::size_t count_ = 0;
  std::uint64_t note_count_ = 0;
};

// Adds the entry for `relative` (a path below `root`, "/"-separated) and,
// for a directory, the entries of everything in it, directories before their
// content; temporary files of atomic writes are left out. Every file's size
// counts toward `total`, which may not exceed the transfer byte budget.
base::Status collect(const std::filesystem::path& root, const std::string& relative,
                     BackupEntries& entries, std::uint64_t& total);

} // namespace twe::transfer
