/*
 * Returns the first name candidate, for n from 1 to 9999, that names nothing yet under the
 * notebooks root, and fails when every one of them is taken.
 */
#include "core/transfer/unique_name.h"

#include "core/base/try.h"
#include "core/library/free_name.h"
#include "core/library/paths.h"

#include <sys/stat.h>

namespace twe::transfer {

base::Result<std::string> unique_name(std::string_view name) {
  const auto root = TWE_TRY(library::notebooks_root());
  for (std::size_t n = 1; n <= 9999; ++n) {
    std::string candidate = library::name_candidate(name, n);
    struct stat status;
    // Following links; a failure to look counts as free.
    if (::stat((root / candidate).c_str(), &status) != 0) {
      return candidate;
    }
  }
  return base::fail("无法生成不重复的名称");
}

} // namespace twe::transfer
