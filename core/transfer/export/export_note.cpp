/*
 * Copies one library note out as a plain folder: the note is checked without following links, the
 * destination is validated, and the Markdown file and any assets are copied into a stage that is
 * then renamed to the destination. On any failure the stage is removed with its value, so nothing
 * appears.
 */
#include "core/transfer/export/export_note.h"

#include "core/base/messages.h"
#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/library/stage.h"
#include "core/transfer/backup/safe_relative.h"
#include "core/transfer/backup/staged_files.h"
#include "core/transfer/export/external_destination.h"
#include "core/transfer/markdown/image_localisation.h"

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
  // A regular file where the package should be counts as no note at all; a link or special file
  // gets its own message.
  if (S_ISREG(status.st_mode)) {
    return base::fail(base::kNoteNotFound);
  }
  if (!S_ISDIR(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  if (::lstat(text_file.c_str(), &status) != 0) {
    return base::fail_last_os();
  }
  if (S_ISDIR(status.st_mode)) {
    return base::fail(base::kNoteNotFound);
  }
  if (!S_ISREG(status.st_mode)) {
    return base::fail(base::kLinkOrSpecialFile);
  }
  return {};
}

} // namespace

base::Result<TransferResult> export_note(std::string_view destination, std::string_view note_path) {
  TWE_TRY(safe_relative(note_path));
  const auto package = TWE_TRY(library::notebook_path(note_path));
  const fs::path name = package.filename();
  if (name.empty() || name == "." || name == "..") {
    return base::fail("无效笔记路径");
  }
  // E.g. a package named "Plan" holds its text as "Plan.md".
  const std::string text_name = base::utf8_lossy(name.native()) + ".md";
  TWE_TRY(check_note(package, package / text_name));
  const auto target = TWE_TRY(external_destination(destination));
  // The stage sits in the destination's own directory so that the final rename stays on one file
  // system.
  auto stage = TWE_TRY(library::Stage::create(target.parent_path(), ".twe-export-"));
  std::uint64_t total = 0;
  TWE_TRY(copy_tree(package / text_name, stage.path() / text_name, total));
  struct stat status;
  // Any entry named assets, whatever its kind, goes to copy_tree; only a missing one is skipped.
  if (::lstat((package / "assets").c_str(), &status) == 0) {
    TWE_TRY(copy_tree(package / "assets", stage.path() / "assets", total));
  }
  TWE_TRY(rename_into_place(stage.path(), target));
  // The copied files were flushed as they were written; this makes the rename last too.
  TWE_TRY(flush_directory(target.parent_path()));
  return TransferResult{target.string(), 1};
}

} // namespace twe::transfer
