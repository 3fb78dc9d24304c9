#include "core/transfer/backup/restore_entries.h"

#include "core/base/base64.h"
#include "core/base/files.h"
#include "core/base/sha256.h"
#include "core/base/try.h"
#include "core/base/unicode_case.h"
#include "core/library/roots.h"
#include "core/transfer/backup/backup_entries.h"
#include "core/transfer/backup/safe_relative.h"
#include "core/transfer/backup/staged_files.h"
#include "core/transfer/markdown/image_localisation.h"

#include <sys/stat.h>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

std::string_view first_segment(std::string_view path) {
  return path.substr(0, path.find('/'));
}

} // namespace

base::Status RestoreEntries::add(const BackupEntry& entry) {
  TWE_TRY(safe_relative(entry.path));
  const std::string_view root = first_segment(entry.path);
  if ((root != "Notebooks" && root != "Trash") ||
      !seen_.insert(merges_case_ ? base::to_lower(entry.path) : entry.path).second) {
    return base::fail("备份路径无效或重复");
  }
  if (root == "Notebooks" && entry.path.ends_with(".note.json")) {
    ++note_count_;
  }
  const fs::path target = stage_ / entry.path;
  if (!entry.has_data) {
    return create_directories(target);
  }
  if (base::exists(target, base::Links::Follow)) {
    return base::fail("备份中的文件路径冲突");
  }
  // No data text is longer than its JSON form, and the whole file was no
  // larger than this limit when it was opened: only a file that grows while it
  // is being read can get past it.
  base64_total_ += entry.data.size();
  if (base64_total_ > max_backup_base64) {
    return base::fail("备份超过大小限制");
  }
  if (!base::decode_base64(entry.data, bytes_)) {
    return base::fail("备份数据损坏");
  }
  decoded_total_ += bytes_.size();
  if (decoded_total_ > byte_budget) {
    return base::fail("备份超过 256 MB 限制");
  }
  if (!entry.has_sha256 || entry.sha256 != base::sha256_hex(bytes_)) {
    return base::fail("备份校验失败，数据未恢复");
  }
  TWE_TRY(create_directories(target.parent_path()));
  return write_staged_file(target, bytes_, Existing::Refuse);
}

// Entries come directories first, so most parents are known already and cost
// no system call.
base::Status RestoreEntries::create_directories(const fs::path& directory) {
  if (directories_.contains(directory.native())) {
    return {};
  }
  TWE_TRY(library::create_dir_all(directory));
  directories_.insert(directory.native());
  return {};
}

} // namespace twe::transfer
