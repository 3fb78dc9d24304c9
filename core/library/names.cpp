/*
 * Rejects a name whose trimmed text is empty, holds "/", "\" or ":", or begins with ".".
 */
#include "core/library/names.h"

#include "core/base/text.h"

namespace twe::library {

base::Status validate_name(std::string_view name) {
  const std::string_view trimmed = base::trim_white_space(name);
  if (trimmed.empty()) {
    return base::fail("名称不能为空");
  }
  if (trimmed.find_first_of("/\\:") != std::string_view::npos) {
    return base::fail("名称包含非法字符");
  }
  // Tested on the trimmed text, so " .x" fails as well.
  if (trimmed.starts_with('.')) {
    return base::fail("名称不能以 . 开头");
  }
  return {};
}

} // namespace twe::library
