#include "core/shell/open_address.h"

#include <regex>
#include <string>

namespace twe::shell {

bool is_openable_address(std::string_view address) {
  static const std::regex allowed(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  return std::regex_search(std::string(address), allowed);
}

} // namespace twe::shell
