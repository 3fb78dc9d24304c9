#include "core/shell/app_prefs.h"

#include "core/base/json.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

#include <fstream>
#include <sstream>

namespace twe::shell {
namespace {

constexpr const char* kFileName = "app-prefs.json";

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
  auto support = library::app_support();
  if (!support)
    return {};
  std::ifstream in(*support / kFileName, std::ios::binary);
  if (!in)
    return {};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    return {};
  return parse(std::move(text).str()).value_or(AppPrefs{});
}

base::Status write_app_prefs(const AppPrefs& prefs) {
  auto support = TWE_TRY(library::app_support());
  TWE_TRY(library::create_dir_all(support));
  const base::Json json{{"menuBarIconEnabled", prefs.menu_bar_icon_enabled},
                        {"language", prefs.language}};
  return library::atomic_write(support / kFileName, base::dump_pretty(json));
}

} // namespace twe::shell
