#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// Attaches `list_notebooks`.
void bind_listing_commands(Dispatcher& dispatcher);

} // namespace twe::shell
