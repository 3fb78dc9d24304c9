#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// Attaches the body of every command the program has built.
void bind_commands(Dispatcher &dispatcher);

} // namespace twe::shell
