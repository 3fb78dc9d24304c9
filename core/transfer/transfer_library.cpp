/*
 * Routes a transfer request by operation name to import, note export, backup or restore; an empty
 * path list and an unknown name both fail.
 */
#include "core/transfer/transfer_library.h"

#include "core/transfer/backup/backup.h"
#include "core/transfer/backup/restore.h"
#include "core/transfer/export/export_note.h"
#include "core/transfer/import/markdown_import.h"

namespace twe::transfer {

base::Result<TransferResult>
transfer_library(std::string_view operation, const std::vector<std::string>& paths,
                 const std::optional<std::string>& target_notebook_path) {
  if (paths.empty()) {
    return base::fail("未选择文件或目录");
  }
  if (operation == "import") {
    if (!target_notebook_path) {
      return base::fail("请先打开要导入到的笔记本");
    }
    return import_markdown(paths, *target_notebook_path);
  }
  if (operation == "export-note") {
    // Export reads paths[0] and paths[1]; any further paths are ignored.
    if (paths.size() < 2) {
      return base::fail("未选择笔记");
    }
    return export_note(paths[0], paths[1]);
  }
  // paths[0] exists here because of the empty check above.
  if (operation == "backup") {
    return backup(paths[0]);
  }
  if (operation == "restore") {
    return restore(paths[0]);
  }
  return base::fail("不支持的文件操作");
}

} // namespace twe::transfer
