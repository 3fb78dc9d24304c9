#include "core/shell/setup.h"

#include "core/library/roots.h"
#include "core/shell/app_prefs.h"
#include "core/shell/tray.h"

namespace twe::shell {

void run_setup_hook(Platform& platform) {
  (void)library::ensure_roots();
  // Writing the preferences back creates the file with its defaults on the first start.
  if (read_app_prefs().menu_bar_icon_enabled)
    (void)sync_menu_bar_icon_enabled(platform, true);
}

} // namespace twe::shell
