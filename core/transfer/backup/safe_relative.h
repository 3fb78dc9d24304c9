#pragma once

#include "core/base/error.h"

#include <string_view>

namespace twe::transfer {

// `text` itself when it is a plain relative path: not empty, no backslash, no
// NUL, and "/"-separated names none of which is empty, "." or "..". Else
// "文件包含不安全的相对路径".
base::Result<std::string_view> safe_relative(std::string_view text);

} // namespace twe::transfer
