#pragma once

#include <string_view>

namespace twe::shell {

// Whether a page may have `address` opened by the system's default handler:
// mail, telephone and web addresses only.
bool is_openable_address(std::string_view address);

} // namespace twe::shell
