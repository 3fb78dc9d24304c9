#pragma once

#include "core/shell/dispatcher.h"
#include "core/shell/lifecycle.h"

namespace twe::shell {

// Attaches the body of every command the program has built.
void bind_commands(Dispatcher& dispatcher, Lifecycle& lifecycle);

} // namespace twe::shell
