/*
 * Binds transfer_library, which passes the operation name, the paths and an optional target
 * notebook to the transfer layer and answers with its JSON result.
 */
#include "core/shell/transfer_commands.h"

#include "core/base/try.h"
#include "core/transfer/transfer_library.h"

namespace twe::shell {
namespace {

base::Result<nlohmann::ordered_json> transfer_library(const Arguments& args, const CallContext&) {
  // A failed transfer is returned as the error before anything is converted.
  auto result = TWE_TRY(transfer::transfer_library(args.string("operation"), args.strings("paths"),
                                                   args.optional("targetNotebookPath")));
  return transfer::to_json(result);
}

} // namespace

void bind_transfer_commands(Dispatcher& dispatcher) {
  dispatcher.bind("transfer_library", transfer_library);
}

} // namespace twe::shell
