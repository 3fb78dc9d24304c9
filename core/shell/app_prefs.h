#pragma once

#include "core/base/error.h"

#include <string>

namespace twe::shell {

// `app-prefs.json`: the two preferences the core keeps itself.
struct AppPrefs {
  bool menu_bar_icon_enabled = true;
  std::string language = "zh-CN";
  bool operator==(const AppPrefs&) const = default;
};

// Never fails: anything but a valid file gives the defaults.
AppPrefs read_app_prefs();
// For a change written back: the defaults when the file is missing or invalid,
// but the system's error when it exists and cannot be read, so that a passing
// read failure never resets the other preference.
base::Result<AppPrefs> read_app_prefs_for_update();
// Creates the application-support directory when it is missing.
base::Status write_app_prefs(const AppPrefs& prefs);

} // namespace twe::shell
