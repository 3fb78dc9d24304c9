#pragma once

#include "core/shell/desktop/windows.h"
#include "core/shell/dispatcher.h"

namespace twe::shell::desktop {

// Carries out one message of a page's bridge: a command, opening an address,
// a file dialog, or reading a picture from the clipboard.
void handle_page_message(Dispatcher& dispatcher, Windows& windows, const std::string& label,
                         const std::string& json, PageReply reply);

} // namespace twe::shell::desktop
