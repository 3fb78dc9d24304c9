#pragma once

#include "core/base/error.h"
#include "core/transfer/transfer_result.h"

#include <string>
#include <string_view>
#include <vector>

namespace twe::transfer {

// Imports the Markdown files among the chosen files and folders (absolute
// paths) into the notebook at the library-relative `target_notebook_path`:
// each file becomes a note package, the folders under a chosen folder become
// nested notebooks, and images referred to by file path are copied into the
// packages. Everything is built in a stage and moved into the notebook at the
// end, so a failed import leaves the library as it was. The caller holds the
// storage lock.
base::Result<TransferResult> import_markdown(const std::vector<std::string>& chosen,
                                             std::string_view target_notebook_path);

} // namespace twe::transfer
