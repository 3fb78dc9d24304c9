#pragma once

#include "core/base/error.h"
#include "core/transfer/transfer_result.h"

#include <string_view>

namespace twe::transfer {

// Writes the note at the library-relative `note_path` as a plain folder at
// `destination` (a path outside the library that does not exist yet): its
// Markdown file and, when it has one, its `assets` directory; no metadata and
// no versions. The folder appears whole or not at all. The caller holds the
// storage lock.
base::Result<TransferResult> export_note(std::string_view destination, std::string_view note_path);

} // namespace twe::transfer
