/*
 * Binds the store_note_asset command, which reads the notePath and sourcePath strings, stores the
 * asset through the library and answers with the returned reference as JSON.
 */
#include "core/shell/asset_commands.h"

#include "core/base/try.h"
#include "core/library/note_assets.h"

namespace twe::shell {
namespace {

using Json = nlohmann::ordered_json;

base::Result<Json> store_note_asset(const Arguments& args, const CallContext&) {
  auto reference =
      TWE_TRY(library::store_note_asset(args.string("notePath"), args.string("sourcePath")));
  return Json(std::move(reference));
}

} // namespace

void bind_asset_commands(Dispatcher& dispatcher) {
  dispatcher.bind("store_note_asset", store_note_asset);
}

} // namespace twe::shell
