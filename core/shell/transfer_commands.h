#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// transfer_library (async: the dispatcher runs it on the worker pool under the
// storage lock).
void bind_transfer_commands(Dispatcher& dispatcher);

} // namespace twe::shell
