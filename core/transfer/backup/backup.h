#pragma once

#include "core/base/error.h"
#include "core/transfer/transfer_result.h"

#include <string_view>

namespace twe::transfer {

// Writes the whole library, notebooks and trash, as one compact JSON backup
// file at `destination`, a path outside the library that does not exist yet.
// `noteCount` counts the notes in the notebooks and in the trash. The caller
// holds the storage lock.
base::Result<TransferResult> backup(std::string_view destination);

} // namespace twe::transfer
