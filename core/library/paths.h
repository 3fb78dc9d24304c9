#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <string_view>

namespace twe::library {

// The application-support directory: "TarnwickEditor" in $XDG_DATA_HOME when
// that is set and absolute, else in home/.local/share, where home is $HOME when
// set and not empty, else the user database's. Nothing on disk is touched.
base::Result<std::filesystem::path> app_support();

// app_support() joined with "Notebooks" and with "Trash".
base::Result<std::filesystem::path> notebooks_root();
base::Result<std::filesystem::path> trash_root();

// The absolute path of a library-relative path ("/"-separated names under the
// notebooks root). Refuses empty paths, backslashes, NUL bytes, root, "." and ".."
// components, and paths through a symbolic link below the notebooks root.
// The path need not exist.
base::Result<std::filesystem::path> notebook_path(std::string_view relative);

// The path of the trash entry `id`, which must be UUID text in one of the
// usual forms; the id is used as given.
base::Result<std::filesystem::path> trash_entry(std::string_view id);

} // namespace twe::library
