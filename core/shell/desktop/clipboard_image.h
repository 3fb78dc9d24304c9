#pragma once

#include "core/shell/desktop/windows.h"

namespace twe::shell::desktop {

// Answers the picture on the system clipboard as a PNG data URL (JSON text),
// or null when the clipboard holds none. The web view gives a paste event no
// picture, so the page asks for it here.
void read_clipboard_image(PageReply reply);

} // namespace twe::shell::desktop
