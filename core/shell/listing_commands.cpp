#include "core/shell/listing_commands.h"

#include "core/library/listing.h"
#include "core/library/paths.h"
#include "core/library/revision.h"

namespace twe::shell {
namespace {

// The dispatcher has taken the storage lock and ensured the roots already.
base::Result<nlohmann::ordered_json> list_notebooks(const Arguments&, const CallContext&) {
  const auto root = library::notebooks_root();
  if (!root) {
    return std::unexpected(root.error());
  }
  const auto notebooks = library::scan_notebooks(*root, std::nullopt);
  if (!notebooks) {
    return std::unexpected(notebooks.error());
  }
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const auto& notebook : *notebooks) {
    records.push_back(library::to_json(notebook));
  }
  return records;
}

base::Result<nlohmann::ordered_json> library_revision(const Arguments&, const CallContext&) {
  return library::library_revision();
}

} // namespace

void bind_listing_commands(Dispatcher& dispatcher) {
  dispatcher.bind("list_notebooks", list_notebooks);
  dispatcher.bind("library_revision", library_revision);
}

} // namespace twe::shell
