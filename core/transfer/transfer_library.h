#pragma once

#include "core/base/error.h"
#include "core/transfer/transfer_result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

// The one entry point of import, note export, backup and restore: checks the
// arguments and runs the named operation. The caller holds the storage lock.
base::Result<TransferResult>
transfer_library(std::string_view operation, const std::vector<std::string>& paths,
                 const std::optional<std::string>& target_notebook_path);

} // namespace twe::transfer
