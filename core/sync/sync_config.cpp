/*
 * Reads and writes this machine's SyncConfig as "sync.json" in the application-support directory.
 * parse is lenient: a field of the wrong type keeps its default instead of failing the whole read.
 * write_sync_config always writes every field, with null for an unset time or error.
 */
#include "core/sync/sync_config.h"

#include "core/base/json.h"
#include "core/base/try.h"
#include "core/library/atomic_write.h"
#include "core/library/metadata.h"
#include "core/library/paths.h"
#include "core/library/roots.h"

namespace twe::sync {
namespace {

constexpr const char* kFileName = "sync.json";

std::optional<std::string> optional_string(const base::Json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

SyncConfig parse(const base::Json& json) {
  SyncConfig config;
  if (!json.is_object()) {
    return config;
  }
  config.remote = optional_string(json, "remote").value_or("");
  if (const auto found = json.find("autoMinutes");
      found != json.end() && found->is_number_integer()) {
    // A negative value is clamped to 0, which turns automatic sync off; a non-integer value is
    // ignored.
    config.auto_minutes = std::max(0, found->get<int>());
  }
  if (const auto text = optional_string(json, "lastSync")) {
    config.last_sync = base::parse_rfc3339(*text);
  }
  config.last_error = optional_string(json, "lastError");
  if (const auto found = json.find("conflicts"); found != json.end() && found->is_array()) {
    for (const auto& item : *found) {
      if (item.is_string()) {
        config.conflicts.push_back(item.get<std::string>());
      }
    }
  }
  return config;
}

} // namespace

base::Result<SyncConfig> read_sync_config() {
  const auto support = TWE_TRY(library::app_support());
  const auto text = TWE_TRY(library::read_existing_file(support / kFileName));
  if (!text) {
    return SyncConfig{};
  }
  const auto json = base::parse_json(*text);
  // Unparsable JSON gives the defaults, while a read error from read_existing_file still
  // propagates.
  return json ? parse(*json) : SyncConfig{};
}

base::Status write_sync_config(const SyncConfig& config) {
  const auto support = TWE_TRY(library::app_support());
  TWE_TRY(library::create_dir_all(support));
  base::Json json{{"remote", config.remote}, {"autoMinutes", config.auto_minutes}};
  json["lastSync"] = config.last_sync
                         ? base::Json(base::to_rfc3339(*config.last_sync, base::UtcSuffix::Z))
                         : base::Json(nullptr);
  json["lastError"] = config.last_error ? base::Json(*config.last_error) : base::Json(nullptr);
  // The conflict paths round-trip; parse drops any non-string items.
  json["conflicts"] = config.conflicts;
  return library::atomic_write(support / kFileName, base::dump_pretty(json));
}

} // namespace twe::sync
