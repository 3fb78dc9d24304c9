#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// set_menu_bar_icon_enabled, set_app_language and reveal_in_finder.
void bind_preference_commands(Dispatcher& dispatcher);

} // namespace twe::shell
