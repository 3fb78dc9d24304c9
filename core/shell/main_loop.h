#pragma once

#include <functional>

namespace twe::shell {

// Runs `task` on the GLib main loop's thread; callable from any thread.
void post_to_main_loop(std::function<void()> task);

} // namespace twe::shell
