/*
 * Copies one library note out as a plain folder, returning each step's error as it is: the note
 * path is vetted, the package and its Markdown file are checked without following links, the
 * destination is validated, and the text file and any assets go into a stage beside the
 * destination that is then renamed into place. On a failure the stage is removed with its value.
 */
#include "core/transfer/export_note.h"

#include "core/base/text.h"
#include "core/library/paths.h"
#include "core/transfer/external_destination.h"
#include "core/transfer/image_localisation.h"
#include "core/transfer/safe_relative.h"
#include "core/transfer/stage.h"
#include "core/transfer/staged_files.h"

#include <sys/stat.h>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

// The package must be a directory and its text file a regular file, both
// looked at without following links.
base::Status check_note(const fs::path& package, const fs::path& text_file) {
  struct stat status;
  if (::lstat(package.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISREG(status.st_mode)) {
    return base::fail("笔记不存在");
  }
  if (!S_ISDIR(status.st_mode)) {
    return base::fail("不支持符号链接或特殊文件");
  }
  if (::lstat(text_file.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    return base::fail("笔记不存在");
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail("不支持符号链接或特殊文件");
  }
  return {};
}

} // namespace

base::Result<TransferResult> export_note(std::string_view destination, std::string_view note_path) {
  if (auto safe = safe_relative(note_path); !safe) {
    return std::unexpected(safe.error());
  }
  const auto package = library::notebook_path(note_path);
  if (!package) {
    return std::unexpected(package.error());
  }
  const fs::path name = package->filename();
  if (name.empty() || name == "." || name == "..") {
    return base::fail("无效笔记路径");
  }
  // The text file carries the package's name plus ".md", e.g. "Plan" holds "Plan.md".
  const std::string text_name = base::utf8_lossy(name.native()) + ".md";
  if (auto note = check_note(*package, *package / text_name); !note) {
    return std::unexpected(note.error());
  }
  const auto target = external_destination(destination);
  if (!target) {
    return std::unexpected(target.error());
  }
  // Placing the stage in the destination's directory keeps the final rename on one file system.
  auto stage = Stage::create(target->parent_path(), ".twe-export-");
  if (!stage) {
    return std::unexpected(stage.error());
  }
  std::uint64_t total = 0;
  // copy_tree writes each file durably by default and adds its size to `total`, failing once the
  // note and its assets together pass byte_budget (256 MiB).
  if (auto copied = copy_tree(*package / text_name, stage->path() / text_name, total); !copied) {
    return std::unexpected(copied.error());
  }
  struct stat status;
  if (::lstat((*package / "assets").c_str(), &status) == 0) {
    if (auto copied = copy_tree(*package / "assets", stage->path() / "assets", total); !copied) {
      return std::unexpected(copied.error());
    }
  }
  // The rename refuses to replace anything that appeared at the destination since it was checked.
  if (auto moved = rename_into_place(stage->path(), *target); !moved) {
    return std::unexpected(moved.error());
  }
  // The copied files were flushed as they were written; this makes the rename last too.
  if (auto flushed = flush_directory(target->parent_path()); !flushed) {
    return std::unexpected(flushed.error());
  }
  return TransferResult{target->string(), 1};
}

} // namespace twe::transfer
