#include "core/shell/search_commands.h"

#include "core/base/try.h"
#include "core/transfer/search.h"

namespace twe::shell {
namespace {

// Runs on the worker pool; the dispatcher holds the storage lock around it.
base::Result<base::Json> search_notes(const Arguments& args, const CallContext&) {
  const auto hits = TWE_TRY(transfer::search_notes(args.string("query")));
  base::Json records = base::Json::array();
  for (const auto& hit : hits) {
    records.push_back(transfer::to_json(hit));
  }
  return records;
}

} // namespace

void bind_search_commands(Dispatcher& dispatcher) {
  dispatcher.bind("search_notes", search_notes);
}

} // namespace twe::shell
