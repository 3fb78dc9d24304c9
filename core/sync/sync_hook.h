#pragma once

namespace twe::sync {

// A test's view into a running sync: called with the step's name ("fetch",
// "apply", "push") as the step makes progress. None by default.
using SyncHook = void (*)(const char* step);
void set_sync_hook(SyncHook hook);
void call_sync_hook(const char* step);

} // namespace twe::sync
