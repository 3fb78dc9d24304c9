/*
 * Reads and writes the AppPrefs record as JSON in app-prefs.json in the application-support
 * directory, writing it through atomic_write.
 */
#include "core/shell/app_prefs.h"

#include "core/base/json.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/metadata.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

namespace twe::shell {
namespace {

constexpr const char* kFileName = "app-prefs.json";

// Missing keys keep their defaults and unknown keys are ignored, but one key of the wrong type
// rejects the whole file: {"language": 5} gives all defaults.
std::optional<AppPrefs> parse(std::string_view text) {
  auto json = base::parse_json(text);
  if (!json || !json->is_object())
    return std::nullopt;
  AppPrefs prefs;
  if (auto found = json->find("menuBarIconEnabled"); found != json->end()) {
    if (!found->is_boolean())
      return std::nullopt;
    prefs.menu_bar_icon_enabled = found->get<bool>();
  }
  if (auto found = json->find("language"); found != json->end()) {
    if (!found->is_string())
      return std::nullopt;
    prefs.language = found->get<std::string>();
  }
  return prefs;
}

} // namespace

AppPrefs read_app_prefs() {
  auto prefs = read_app_prefs_for_update();
  return prefs ? *prefs : AppPrefs{};
}

// A missing application-support directory and a missing file both give the defaults; only a failed
// read of an existing file is an error.
base::Result<AppPrefs> read_app_prefs_for_update() {
  auto support = library::app_support();
  if (!support)
    return AppPrefs{};
  const auto text = TWE_TRY(library::read_existing_file(*support / kFileName));
  return text ? parse(*text).value_or(AppPrefs{}) : AppPrefs{};
}

base::Status write_app_prefs(const AppPrefs& prefs) {
  auto support = TWE_TRY(library::app_support());
  TWE_TRY(library::create_dir_all(support));
  // Both keys are always written.
  const base::Json json{{"menuBarIconEnabled", prefs.menu_bar_icon_enabled},
                        {"language", prefs.language}};
  return library::atomic_write(support / kFileName, base::dump_pretty(json));
}

} // namespace twe::shell
