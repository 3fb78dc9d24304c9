#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace twe::library {

// Stores an image in the `assets` of the note at the library-relative
// `note_path` and answers its reference, "assets/" + the stored name. The
// source, trimmed of white space, is a "data:" address, an "http://" or
// "https://" address to download, or else a file path; its content must be an
// image of at most 20 MiB. A file keeps its own name, the other sources are
// named "image." + the extension of their kind; a taken name gets " (n)".
// Callers hold the storage lock and have made sure the library roots exist.
base::Result<std::string> store_note_asset(std::string_view note_path,
                                           std::string_view source_path);

// A path in `dir` for `name` that does not exist yet: `name` itself, else the
// stem + " (n)" + the extension for n = 2, 3, … (split at the last ".", but
// never at a leading one).
std::filesystem::path unique_destination(const std::filesystem::path& dir, const std::string& name);

} // namespace twe::library
