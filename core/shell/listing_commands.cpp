#include "core/shell/listing_commands.h"

#include "core/base/try.h"
#include "core/library/listing.h"
#include "core/library/paths.h"

namespace twe::shell {
namespace {

// The dispatcher has taken the storage lock and ensured the roots already.
base::Result<nlohmann::ordered_json> list_notebooks(const Arguments&, const CallContext&) {
  const auto root = TWE_TRY(library::notebooks_root());
  const auto notebooks = TWE_TRY(library::scan_notebooks(root, std::nullopt));
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const auto& notebook : notebooks) {
    records.push_back(library::to_json(notebook));
  }
  return records;
}

} // namespace

void bind_listing_commands(Dispatcher& dispatcher) {
  dispatcher.bind("list_notebooks", list_notebooks);
}

} // namespace twe::shell
