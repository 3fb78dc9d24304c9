/*
 * Page commands for the tray icon, the interface language and showing a library path in the file
 * manager. Each one answers null on success and passes any failed status back through done.
 */
#include "core/shell/preference_commands.h"

#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/shell/app_prefs.h"
#include "core/shell/reveal.h"
#include "core/shell/tray.h"

#include <sys/stat.h>

namespace twe::shell {
namespace {

using base::Json;
using base::Result;

// Turns a status into an answer: a failure is returned as the error, success as null.
Result<Json> done(const base::Status& status) {
  TWE_TRY(status);
  return Json(nullptr);
}

Result<Json> set_menu_bar_icon_enabled(const Arguments& args, const CallContext& call) {
  return done(sync_menu_bar_icon_enabled(call.platform, args.boolean("enabled")));
}

Result<Json> set_app_language(const Arguments& args, const CallContext& call) {
  const std::string& language = args.string("language");
  // Only these two codes are accepted; any other value fails before the preferences are read or
  // written.
  if (language != "en" && language != "zh-CN")
    return base::fail("Unsupported language");
  // The preferences are read, changed and written back before the tray is touched. If the write
  // fails, the old tray stays as it is.
  AppPrefs prefs = read_app_prefs();
  prefs.language = language;
  TWE_TRY(write_app_prefs(prefs));
  // Recreated so that its menu carries the new language.
  call.platform.remove_tray_icon();
  // With the icon turned off, nothing is recreated, and the removal above leaves no tray.
  if (prefs.menu_bar_icon_enabled)
    return done(ensure_tray_icon(call.platform));
  return Json(nullptr);
}

Result<Json> reveal_in_finder(const Arguments& args, const CallContext&) {
  const std::string& path = args.string("path");
  // An empty path stands for the notebooks root; any other path is resolved as a notebook.
  auto target = TWE_TRY(path.empty() ? library::notebooks_root() : library::notebook_path(path));
  struct stat info;
  // The target must exist before the file manager is asked to show it.
  if (stat(target.c_str(), &info) != 0)
    return base::fail("路径不存在");
  return done(reveal_in_file_manager(target));
}

} // namespace

void bind_preference_commands(Dispatcher& dispatcher) {
  dispatcher.bind("set_menu_bar_icon_enabled", set_menu_bar_icon_enabled);
  dispatcher.bind("set_app_language", set_app_language);
  dispatcher.bind("reveal_in_finder", reveal_in_finder);
}

} // namespace twe::shell
