#pragma once

#include "core/base/error.h"
#include "core/transfer/transfer_result.h"

#include <string_view>

namespace twe::transfer {

// Restores the backup file `backup_file` into a new top-level notebook
// "恢复 " + local date and time (made unique), and puts its trash items back
// into the trash with new ids and original paths inside that notebook.
// Existing notes are never touched; a failure leaves the library as it was.
// `noteCount` counts the notes of the restored notebooks, not of the trash.
// The caller holds the storage lock.
base::Result<TransferResult> restore(std::string_view backup_file);

} // namespace twe::transfer
