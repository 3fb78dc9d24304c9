#pragma once

namespace twe::shell {

// Runs once on the event-loop thread after the main window exists. It never
// fails: a library that cannot be prepared surfaces as the error of the first
// command that needs it.
void run_setup_hook();

} // namespace twe::shell
