#pragma once

#include "core/base/error.h"

#include <string>
#include <string_view>

namespace twe::transfer {

// A top-level notebook name not yet used: `name` itself, else the first of
// "name 2" ... "name 9999" at which nothing exists in the notebooks root;
// "无法生成不重复的名称" when all are taken.
base::Result<std::string> unique_name(std::string_view name);

} // namespace twe::transfer
