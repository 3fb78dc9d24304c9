/*
 * Gives each staged trash item a new id and an original path inside the restored notebook. It
 * rewrites the item's meta.json in the stage and pairs the item with its final trash location. The
 * library itself is not touched here, since restore() does the moves.
 */
#include "core/transfer/backup/restore_trash.h"

#include "core/base/files.h"
#include "core/base/json.h"
#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/library/metadata.h"
#include "core/library/paths.h"
#include "core/library/trash.h"
#include "core/transfer/backup/safe_relative.h"
#include "core/transfer/backup/staged_files.h"

#include <sys/stat.h>

namespace twe::transfer {
namespace {

namespace fs = std::filesystem;

} // namespace

base::Result<std::vector<TrashMove>> reidentify_trash(const fs::path& staged_trash,
                                                      std::string_view group) {
  auto names = TWE_TRY(base::directory_names(staged_trash));
  std::vector<TrashMove> moves;
  for (const std::string& name : names) {
    const fs::path item = staged_trash / name;
    auto meta = TWE_TRY(library::load_trash_meta(item));
    // Checked before prefixing, so a stored path cannot climb out of the group notebook.
    TWE_TRY(safe_relative(meta.original_path));
    if (!base::is_directory(item / "payload", base::Links::Follow) ||
        (meta.kind != "note" && meta.kind != "notebook")) {
      return base::fail("回收站备份损坏");
    }
    meta.id = base::new_uuid();
    // For example, "Work/a.note.json" in group "恢复 X" becomes "恢复 X/Work/a.note.json".
    meta.original_path = std::string(group) + "/" + meta.original_path;
    TWE_TRY(write_staged_file(
        item / "meta.json", base::dump_compact(library::trash_meta_json(meta)), Existing::Replace));
    // The destination comes from the new id, so it cannot collide with an existing trash item's
    // id.
    auto entry = TWE_TRY(library::trash_entry(meta.id));
    moves.push_back({item, std::move(entry)});
  }
  return moves;
}

} // namespace twe::transfer
