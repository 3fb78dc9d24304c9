#pragma once

#include "core/base/error.h"
#include "core/base/time_format.h"

#include <optional>
#include <string>
#include <vector>

namespace twe::sync {

// "sync.json" in the application-support directory: this machine's sync
// settings and the outcome of its last sync. It lives outside Notebooks, so
// it never travels with the library.
struct SyncConfig {
  std::string remote;   // "" when sync is off
  int auto_minutes = 0; // 0 when automatic sync is off
  std::optional<base::TimePoint> last_sync;
  std::optional<std::string> last_error;
  std::vector<std::string> conflicts; // library paths of the last sync's conflict copies
  bool operator==(const SyncConfig&) const = default;
};

// A missing or invalid file gives sync turned off. A file that exists but cannot
// be read is the system's error, so that no change writes defaults over it.
base::Result<SyncConfig> read_sync_config();
// Creates the application-support directory when it is missing.
base::Status write_sync_config(const SyncConfig& config);

} // namespace twe::sync
