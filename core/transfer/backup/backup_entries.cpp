/*
 * Walks a library tree with lstat and appends each directory and regular file to BackupEntries.
 * BackupEntries builds the compact JSON text as it goes and closes it in finish(). Collector
 * shares the entry list and the byte total with its caller, and it reuses one buffer for each
 * file's content.
 */
#include "core/transfer/backup/backup_entries.h"

#include "core/base/base64.h"
#include "core/base/files.h"
#include "core/base/json.h"
#include "core/base/messages.h"
#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/text_file.h"
#include "core/transfer/backup/safe_relative.h"
#include "core/transfer/markdown/image_localisation.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

class Collector {
public:
  Collector(const fs::path& root, BackupEntries& entries, std::uint64_t& total)
      : root_(root), entries_(entries), total_(total) {}

  base::Status collect(const std::string& relative) {
    // Checked before each path, so the walk stops once 50000 entries are collected, whichever root
    // they came from.
    if (entries_.size() >= max_backup_entries) {
      return base::fail("文件数量超过 50000");
    }
    TWE_TRY(safe_relative(relative));
    const fs::path path = root_ / relative;
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0) {
      return base::fail_last_os();
    }
    if (S_ISDIR(status.st_mode)) {
      return collect_directory(relative, path);
    }
    if (!S_ISREG(status.st_mode)) {
      return base::fail(base::kLinkOrSpecialFile);
    }
    // The size is counted from lstat before reading, so an over-budget file is refused without
    // being read.
    total_ += static_cast<std::uint64_t>(status.st_size);
    if (total_ > byte_budget) {
      return base::fail(base::kOperationTooLarge);
    }
    // O_NOFOLLOW keeps a link that replaced the file after lstat from being followed.
    TWE_TRY(library::read_file_into(path, buffer_, O_NOFOLLOW));
    entries_.add_file(relative, buffer_);
    return {};
  }

private:
  base::Status collect_directory(const std::string& relative, const fs::path& path) {
    entries_.add_directory(relative);
    auto names = TWE_TRY(base::directory_names(path));
    for (const std::string& name : names) {
      if (!base::is_valid_utf8(name)) {
        return base::fail("文件名不是有效 UTF-8");
      }
      // The sync's repository is history, not library: it never travels in a backup.
      if (name.starts_with(".twe-write-") || name == ".git") {
        continue;
      }
      TWE_TRY(collect(relative + "/" + name));
    }
    return {};
  }

  const fs::path& root_;
  BackupEntries& entries_;
  std::uint64_t& total_;
  std::string buffer_; // one file's content at a time
};

} // namespace

BackupEntries::BackupEntries() {
  text_ = R"({"format":")";
  text_ += backup_format;
  text_ += R"(","version":)" + std::to_string(backup_version) + R"(,"entries":[)";
}

void BackupEntries::add_path(std::string_view path) {
  // A comma goes before every entry but the first, so the array stays valid JSON.
  if (count_ != 0) {
    text_ += ',';
  }
  ++count_;
  if (path.ends_with(".note.json")) {
    ++note_count_;
  }
  text_ += R"({"path":)";
  // The path goes through the JSON dumper so that quotes and control characters in it are escaped.
  text_ += base::dump_compact(base::Json(std::string(path)));
}

void BackupEntries::add_directory(std::string_view path) {
  add_path(path);
  // Null data is what makes the restore side create a directory rather than a file.
  text_ += R"(,"data":null,"sha256":null})";
}

void BackupEntries::add_file(std::string_view path, std::string_view content) {
  add_path(path);
  text_ += R"(,"data":")";
  base::append_base64(text_, content);
  text_ += R"(","sha256":")";
  // The hash covers the raw content, not its Base64 form, so restore checks it against the decoded
  // bytes.
  text_ += base::sha256_hex(content);
  text_ += R"("})";
}

std::string BackupEntries::finish() && {
  text_ += "]}";
  // The rvalue qualifier means the text is moved out, not copied, and this object is spent.
  return std::move(text_);
}

base::Status collect(const fs::path& root, const std::string& relative, BackupEntries& entries,
                     std::uint64_t& total) {
  return Collector(root, entries, total).collect(relative);
}

} // namespace twe::transfer
