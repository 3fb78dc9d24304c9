#pragma once

#include "core/base/error.h"

#include <string>

namespace twe::library {

// A fingerprint of everything the listings read: every notebook and note
// package directory, their Markdown and metadata files, and the trash
// directory, by identity, size and modification time. It changes whenever a
// listing could; reading it costs a few file-status calls per note and no file
// contents, so a page can confirm an unchanged library cheaply. Callers hold
// the storage lock.
base::Result<std::string> library_revision();

} // namespace twe::library
