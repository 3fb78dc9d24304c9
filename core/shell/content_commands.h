#pragma once

#include "core/shell/dispatcher.h"

namespace twe::shell {

// read_note, write_note, list_note_versions, read_note_version and
// restore_note_version.
void bind_content_commands(Dispatcher& dispatcher);

} // namespace twe::shell
