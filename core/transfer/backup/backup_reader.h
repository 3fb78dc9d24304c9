#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <functional>
#include <string>

namespace twe::transfer {

// One entry of a backup file as read. A missing or null `data` or `sha256`
// is none.
struct BackupEntry {
  std::string path;
  bool has_data = false;
  std::string data; // Base64 text
  bool has_sha256 = false;
  std::string sha256;
};

// Takes one entry, and may take its content: the reader does not use it
// again. Answers whether further entries are still wanted.
using BackupEntryHandler = std::function<bool(BackupEntry&)>;

// Reads the backup file at `file` straight from disk, handing each entry to
// `handle` as soon as it has been read, so that only one entry's data is held
// in memory at a time. The answer is about the file alone: its own faults
// ("备份文件无效或过大", "不支持符号链接或特殊文件", system errors), then JSON
// errors with line and column (duplicate keys included), then "不支持的备份格式"
// for a wrong format or version or more than 50000 entries. Any of them means
// that whatever `handle` did is to be thrown away: a file with a fault
// anywhere is not a backup at all. Once `handle` has declined further entries,
// or the format is known to be unsupported, it is not called again, but the
// file is still read to its end for the faults above.
base::Status read_backup(const std::filesystem::path& file, const BackupEntryHandler& handle);

} // namespace twe::transfer
