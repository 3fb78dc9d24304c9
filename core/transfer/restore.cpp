#include "core/transfer/restore.h"

#include "core/base/time_format.h"
#include "core/library/paths.h"
#include "core/transfer/background_entries.h"
#include "core/transfer/backup_reader.h"
#include "core/transfer/restore_entries.h"
#include "core/transfer/restore_trash.h"
#include "core/transfer/stage.h"
#include "core/transfer/staged_files.h"
#include "core/transfer/unique_name.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <system_error>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

bool is_staged_directory(const fs::path& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void remove_ignoring_failure(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// The backup read into a stage. The stage is made when the first entry
// arrives, so that a file that is not a backup at all leaves no trace.
// Entries are written on a second thread while the file is still being read.
class StagedBackup {
public:
  base::Status read(const fs::path& file) {
    BackgroundEntries background([this](BackupEntry& entry) -> base::Status {
      if (auto ready = ensure_stage(); !ready) {
        return ready;
      }
      return entries_->add(entry);
    });
    const auto read = read_backup(file, [&](BackupEntry& entry) { return background.push(entry); });
    if (!read) {
      // The reader has ranked the failures already; what still waits is of no use.
      background.abandon();
      return read;
    }
    if (auto written = background.finish(); !written) {
      return written;
    }
    return ensure_stage();
  }

  const fs::path& path() const { return stage_->path(); }
  std::uint64_t note_count() const { return entries_->note_count(); }

private:
  base::Status ensure_stage() {
    if (stage_) {
      return {};
    }
    auto stage = Stage::create_in_library();
    if (!stage) {
      return std::unexpected(stage.error());
    }
    stage_.emplace(std::move(*stage));
    entries_.emplace(stage_->path());
    return {};
  }

  std::optional<Stage> stage_;
  std::optional<RestoreEntries> entries_;
};

// Moves the restored notebooks and trash items into the library, all or none.
base::Status publish(const fs::path& notebooks, const fs::path& group_directory,
                     const std::vector<TrashMove>& trash) {
  if (auto moved = rename_into_place(notebooks, group_directory); !moved) {
    return moved;
  }
  std::vector<const fs::path*> published{&group_directory};
  base::Status outcome;
  for (const TrashMove& item : trash) {
    if (outcome = rename_into_place(item.from, item.to); !outcome) {
      break;
    }
    published.push_back(&item.to);
  }
  if (outcome) {
    outcome = flush_directory(group_directory.parent_path());
  }
  if (outcome && !trash.empty()) {
    outcome = flush_directory(trash.front().to.parent_path());
  }
  if (!outcome) {
    for (auto at = published.rbegin(); at != published.rend(); ++at) {
      remove_ignoring_failure(**at);
    }
  }
  return outcome;
}

} // namespace

base::Result<TransferResult> restore(std::string_view backup_file) {
  StagedBackup staged;
  if (auto read = staged.read(fs::path(backup_file)); !read) {
    return std::unexpected(read.error());
  }
  const fs::path notebooks = staged.path() / "Notebooks";
  const fs::path trash = staged.path() / "Trash";
  if (!is_staged_directory(notebooks) || !is_staged_directory(trash)) {
    return base::fail("备份缺少笔记库或回收站");
  }
  const auto group = unique_name(
      "恢复 " + base::format_local_time(std::chrono::system_clock::now(), "%Y%m%d-%H%M%S"));
  if (!group) {
    return std::unexpected(group.error());
  }
  if (auto meta = write_staged_file(notebooks / ".notebook.json",
                                    R"({"icon":"folder","colorHex":null})", Existing::Replace);
      !meta) {
    return std::unexpected(meta.error());
  }
  const auto moves = reidentify_trash(trash, *group);
  if (!moves) {
    return std::unexpected(moves.error());
  }
  const auto group_directory = library::notebook_path(*group);
  if (!group_directory) {
    return std::unexpected(group_directory.error());
  }
  // Nothing staged was flushed while it was written: one flush of the file
  // system before the first rename makes all of it durable at once.
  if (auto flushed = flush_file_system(staged.path()); !flushed) {
    return std::unexpected(flushed.error());
  }
  if (auto published = publish(notebooks, *group_directory, *moves); !published) {
    return std::unexpected(published.error());
  }
  return TransferResult{*group, staged.note_count()};
}

} // namespace twe::transfer
