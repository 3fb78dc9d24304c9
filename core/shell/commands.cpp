#include "core/shell/commands.h"

#include "core/base/text.h"
#include "core/library/paths.h"

namespace twe::shell {
namespace {

base::Result<nlohmann::ordered_json> library_root_path(const Arguments&, const CallContext&) {
  auto root = library::notebooks_root();
  if (!root)
    return std::unexpected(root.error());
  return nlohmann::ordered_json(base::utf8_lossy(root->native()));
}

} // namespace

void bind_commands(Dispatcher& dispatcher) {
  dispatcher.bind("library_root_path", library_root_path);
}

} // namespace twe::shell
