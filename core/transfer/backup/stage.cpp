/*
 * Makes and removes hidden staging directories: a factory creates one uniquely named directory,
 * the value owns it, and the destructor deletes the whole tree unless a move emptied the path.
 */
#include "core/transfer/backup/stage.h"

#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

#include <sys/stat.h>
#include <system_error>

namespace twe::transfer {

base::Result<Stage> Stage::create_in_library() {
  TWE_TRY(library::ensure_roots());
  auto support = TWE_TRY(library::app_support());
  return create(support, ".twe-stage-");
}

base::Result<Stage> Stage::create(const std::filesystem::path& parent, std::string_view prefix) {
  std::filesystem::path path = parent / (std::string(prefix) + base::new_uuid());
  // mkdir makes one level and fails when the name exists, so a missing parent is an error, never a
  // reuse.
  if (mkdir(path.c_str(), 0777) != 0)
    return base::fail_last_os();
  return Stage(std::move(path));
}

Stage::Stage(Stage&& other) noexcept : path_(std::move(other.path_)) {
  // The moved-from destructor then does nothing.
  other.path_.clear();
}

Stage::~Stage() {
  if (path_.empty())
    return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

} // namespace twe::transfer
