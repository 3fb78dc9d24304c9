#pragma once

#include "core/base/error.h"

#include <filesystem>

namespace twe::shell::desktop {

// The application icon (512 × 512 PNG compiled into the program), decoded to
// check it and written once per start to a file in the user's cache directory,
// where the tray host and the window manager can load it. The error is the
// decoder's or the file system's text.
base::Result<std::filesystem::path> app_icon_file();

} // namespace twe::shell::desktop
