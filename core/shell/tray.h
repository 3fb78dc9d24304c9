#pragma once

#include "core/base/error.h"
#include "core/shell/lifecycle.h"
#include "core/shell/platform.h"

#include <string_view>

namespace twe::shell {

// Creates the tray icon, labelled in the stored language, unless it exists.
base::Status ensure_tray_icon(Platform& platform);
// Stores the preference, then shows or removes the icon to match it.
base::Status sync_menu_bar_icon_enabled(Platform& platform, bool enabled);
// The tray menu's items; other ids are ignored.
void handle_menu_event(std::string_view id, Platform& platform, Lifecycle& lifecycle);

inline constexpr std::string_view kTrayShow = "tray-show";
inline constexpr std::string_view kTrayQuit = "tray-quit";

} // namespace twe::shell
