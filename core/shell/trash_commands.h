#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// list_trash, move_note_to_trash, move_notebook_to_trash, restore_trash_item,
// permanently_delete_trash_item and empty_trash.
void bind_trash_commands(Dispatcher& dispatcher);

} // namespace twe::shell
