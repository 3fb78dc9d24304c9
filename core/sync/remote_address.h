#pragma once

#include "core/base/error.h"

#include <string_view>

namespace twe::sync {

inline constexpr const char* kBadRemote =
    "同步远程地址无效：只能是 ssh、https 地址或本机的绝对路径";

// Accepts an ssh:// or https:// address, an scp-like "user@host:path", or an
// absolute local path. Refuses anything that starts with "-" or holds white
// space or control characters, so that no part of it can pass for an option
// of a transport.
base::Status check_remote(std::string_view remote);

} // namespace twe::sync
