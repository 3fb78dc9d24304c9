#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// Creating, renaming, moving, ordering and colouring notes and notebooks, and
// saving a draft as a new note.
void bind_operation_commands(Dispatcher& dispatcher);

} // namespace twe::shell
