#pragma once

#include <cstddef>

namespace twe::library {

// Removes what operations that did not finish (a crash, a kill, a failed
// clean-up) left in the application-support directory: temporary files of
// atomic_write and staging directories (".twe-write-", ".twe-initialize-",
// ".twe-stage-", ".twe-copy-", ".twe-export-", ".twe-pdf-"), at any depth.
// Only entries whose owner's lock it can take are removed, so nothing that a
// running instance still works in is touched. It stays inside the directory:
// every entry is opened relative to its parent and no symbolic link is
// followed or removed. Failures are ignored. Call it under the storage lock.
// The number of entries removed.
std::size_t sweep_orphans();

} // namespace twe::library
