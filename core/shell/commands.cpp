/*
 * Attaches every command body to the dispatcher. Two bodies are defined here, and the rest come
 * from the per-area bind functions, which are called after them in a fixed order.
 * library_root_path answers the notebooks root as a JSON string. finish_close forwards the calling
 * window and the page's quit, requestId and success arguments to the lifecycle.
 */
#include "core/shell/commands.h"

#include "core/base/text.h"
#include "core/base/try.h"
#include "core/library/paths.h"
#include "core/shell/asset_commands.h"
#include "core/shell/content_commands.h"
#include "core/shell/listing_commands.h"
#include "core/shell/operation_commands.h"
#include "core/shell/pdf_commands.h"
#include "core/shell/preference_commands.h"
#include "core/shell/search_commands.h"
#include "core/shell/transfer_commands.h"
#include "core/shell/trash_commands.h"

namespace twe::shell {
namespace {

base::Result<nlohmann::ordered_json> library_root_path(const Arguments&, const CallContext&) {
  auto root = TWE_TRY(library::notebooks_root());
  return nlohmann::ordered_json(base::utf8_lossy(root.native()));
}

} // namespace

void bind_commands(Dispatcher& dispatcher, Lifecycle& lifecycle) {
  dispatcher.bind("library_root_path", library_root_path);
  // The lambda captures the lifecycle by reference, so the Lifecycle passed in must outlive every
  // use of this binding by the dispatcher.
  dispatcher.bind("finish_close", [&lifecycle](const Arguments& args, const CallContext& call) {
    return lifecycle.finish_close(call.window, args.boolean("quit"), args.string("requestId"),
                                  args.boolean("success"));
  });
  bind_preference_commands(dispatcher);
  bind_pdf_commands(dispatcher);
  bind_content_commands(dispatcher);
  bind_listing_commands(dispatcher);
  bind_operation_commands(dispatcher);
  bind_trash_commands(dispatcher);
  bind_asset_commands(dispatcher);
  bind_search_commands(dispatcher);
  bind_transfer_commands(dispatcher);
}

} // namespace twe::shell
