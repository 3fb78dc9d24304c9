#pragma once

#include "core/base/error.h"

#include <cstdint>
#include <string>

namespace twe::library {

// A fingerprint of everything the listings read: every notebook and note
// package directory, their Markdown and metadata files, and the trash
// directory, by identity, size and modification time. It changes whenever a
// listing could. Reading the library costs a few file-status calls per note and
// no file contents; on local file systems the directories read are watched, and
// while none reports a change (for at most 30 s) the last reading stands
// without reading again. Callers hold the storage lock.
base::Result<std::string> library_revision();

// Counts a change this process has just made to the library (callers hold the
// storage lock): every revision read after it differs from every one read
// before, and the notebooks are read again. The change watch stands for the
// changes made elsewhere; an own change must not wait for it to be noticed.
void count_own_change();

// How many times the library has been read for a revision in this process.
std::uint64_t library_revision_walks();

} // namespace twe::library
