/*
 * Keeps one process-wide SyncHook in an atomic, so it can be set while a sync on another thread
 * calls it.
 */
#include "core/sync/sync_hook.h"

#include <atomic>

namespace twe::sync {
namespace {

std::atomic<SyncHook> current{nullptr};

} // namespace

void set_sync_hook(SyncHook hook) {
  current = hook;
}

void call_sync_hook(const char* step) {
  // The hook is loaded once, so the one checked for null is the one called even if it is replaced
  // meanwhile.
  if (const SyncHook hook = current) {
    hook(step);
  }
}

} // namespace twe::sync
