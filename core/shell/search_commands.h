#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// Attaches `search_notes`.
void bind_search_commands(Dispatcher& dispatcher);

} // namespace twe::shell
