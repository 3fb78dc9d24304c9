#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// store_note_asset (async: the dispatcher runs it on the worker pool).
void bind_asset_commands(Dispatcher& dispatcher);

} // namespace twe::shell
