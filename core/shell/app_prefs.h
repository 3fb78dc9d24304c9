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
// Creates the application-support directory when it is missing.
base::Status write_app_prefs(const AppPrefs& prefs);

} // namespace twe::shell
