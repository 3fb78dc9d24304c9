/*
 * A window counts as permitted when its label is "main", or "content-" followed by at least one
 * more character.
 */
#include "core/shell/platform.h"

namespace twe::shell {

bool is_permitted_window(const std::string& label) {
  return label == "main" || (label.starts_with("content-") && label.size() > 8);
}

} // namespace twe::shell
