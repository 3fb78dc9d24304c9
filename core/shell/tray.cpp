/*
 * Handles the tray icon: creating it in the stored language, keeping it in step with the saved
 * preference, and routing its two menu items to the lifecycle or straight to exit.
 */
#include "core/shell/tray.h"

#include "core/base/try.h"
#include "core/shell/app_prefs.h"

namespace twe::shell {

base::Status ensure_tray_icon(Platform& platform) {
  if (platform.has_tray_icon())
    return {};
  // Any language other than "en" gets the Chinese labels.
  const bool english = read_app_prefs().language == "en";
  return platform.create_tray_icon(english ? TrayLabels{"Show / Hide Main Window", "Quit"}
                                           : TrayLabels{"显示 / 隐藏主窗口", "退出"});
}

base::Status sync_menu_bar_icon_enabled(Platform& platform, bool enabled) {
  // If the preferences cannot be read for an update, the call fails before anything is written or
  // the tray is changed.
  AppPrefs prefs = TWE_TRY(read_app_prefs_for_update());
  prefs.menu_bar_icon_enabled = enabled;
  TWE_TRY(write_app_prefs(prefs));
  if (enabled)
    return ensure_tray_icon(platform);
  platform.remove_tray_icon();
  return {};
}

void handle_menu_event(std::string_view id, Platform& platform, Lifecycle& lifecycle) {
  if (id == kTrayShow)
    lifecycle.toggle_main_window();
  else if (id == kTrayQuit) {
    // With no window open, no page has anything to save, so the exit is requested directly without
    // the save handshake.
    if (platform.window_labels().empty())
      platform.request_exit(0);
    else
      lifecycle.request_quit();
  }
}

} // namespace twe::shell
