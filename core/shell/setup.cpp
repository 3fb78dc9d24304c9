#include "core/shell/setup.h"

#include "core/library/roots.h"

namespace twe::shell {

void run_setup_hook() {
  (void)library::ensure_roots();
}

} // namespace twe::shell
