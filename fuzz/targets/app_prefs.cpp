// The preference reader on app-prefs.json holding the input, and the writer
// on what it read.

#include "core/shell/app_prefs.h"
#include "core/base/json.h"
#include "core/library/paths.h"
#include "core/library/roots.h"
#include "fuzz_home.h"

#include <filesystem>

namespace {

using twe::fuzz::require;
using twe::shell::AppPrefs;

// The preferences the text stands for: a strict JSON object whose two keys,
// where present, have the right types; anything else is the defaults.
AppPrefs expected_from(std::string_view text) {
  const auto json = twe::base::parse_json(text);
  if (!json || !json->is_object()) {
    return {};
  }
  AppPrefs prefs;
  const auto icon = json->find("menuBarIconEnabled");
  const auto language = json->find("language");
  if ((icon != json->end() && !icon->is_boolean()) ||
      (language != json->end() && !language->is_string())) {
    return {};
  }
  if (icon != json->end()) {
    prefs.menu_bar_icon_enabled = icon->get<bool>();
  }
  if (language != json->end()) {
    prefs.language = language->get<std::string>();
  }
  return prefs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  twe::fuzz::home();
  static const std::filesystem::path file = [] {
    const auto support = twe::library::app_support();
    require(support && twe::library::create_dir_all(*support), "application-support directory");
    return *support / "app-prefs.json";
  }();
  const std::string_view text = twe::fuzz::text_of(data, size);
  twe::fuzz::write_file(file, text);

  const AppPrefs read = twe::shell::read_app_prefs();
  require(read == expected_from(text), "read_app_prefs follows the file");
  require(twe::shell::write_app_prefs(read).has_value(), "write_app_prefs succeeds");
  require(twe::shell::read_app_prefs() == read, "written preferences read back the same");
  return 0;
}
