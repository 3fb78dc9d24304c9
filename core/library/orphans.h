#pragma once

#include <cstddef>

namespace twe::library {

// What operations that did not finish (a crash, a kill, a failed clean-up)
// leave in the application-support directory: temporary files of
// atomic_write and staging directories (".twe-write-", ".twe-initialize-",
// ".twe-stage-", ".twe-copy-", ".twe-export-", ".twe-pdf-"). Only entries
// whose owner's lock can be taken are removed, so nothing that a running
// instance still works in is touched. Both sweeps stay inside the directory:
// every entry is opened relative to its parent and no symbolic link is
// followed or removed. Failures are ignored; each answers how many entries it
// removed.

// The orphans directly in the application-support directory: the staging
// directories and the preferences' temporary files. Quick; for the start
// itself, under the storage lock.
std::size_t sweep_top_orphans();

// The orphans at any depth below it, which means walking the whole library:
// for a background thread at start. The walk holds nothing; the storage lock
// is taken only to remove what it found.
std::size_t sweep_deep_orphans();

} // namespace twe::library
