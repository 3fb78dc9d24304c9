/*
 * Finds a free top-level notebook name by testing each candidate for an entry in the notebooks
 * root.
 */
#include "core/transfer/backup/unique_name.h"

#include "core/base/files.h"
#include "core/base/try.h"
#include "core/library/paths.h"

namespace twe::transfer {

base::Result<std::string> unique_name(std::string_view name) {
  const auto root = TWE_TRY(library::notebooks_root());
  // Following links; a failure to look counts as free.
  auto free = base::first_free_name(
      name,
      [&](const std::string& candidate) {
        // Only presence is tested; the kind of entry does not matter.
        return !base::exists(root / candidate, base::Links::Follow);
      },
      9999);
  if (free) {
    return std::move(*free);
  }
  return base::fail("无法生成不重复的名称");
}

} // namespace twe::transfer
