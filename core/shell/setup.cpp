#include "core/shell/setup.h"

#include "core/library/orphans.h"
#include "core/library/roots.h"
#include "core/library/storage_lock.h"
#include "core/shell/app_prefs.h"
#include "core/shell/tray.h"

namespace twe::shell {

void run_setup_hook(Platform& platform) {
  // Everything the start does to the library runs under the storage lock: the
  // sweep then never meets another running instance halfway through an
  // operation, nor this start's own first-run library or preferences. The
  // temporary files deeper down are the hosts' background sweep's.
  const auto guard = library::storage::lock();
  if (guard) {
    library::sweep_top_orphans();
  }
  (void)library::ensure_roots();
  // Writing the preferences back creates the file with its defaults on the first start.
  if (read_app_prefs().menu_bar_icon_enabled)
    (void)sync_menu_bar_icon_enabled(platform, true);
}

} // namespace twe::shell
