#pragma once

#include "core/base/error.h"
#include "core/base/json.h"
#include "core/base/time_format.h"

#include <optional>
#include <string>
#include <vector>

namespace twe::sync {

inline constexpr const char* kNoRemote = "尚未设置同步远程仓库";
inline constexpr const char* kSyncBusy = "同步正在进行中";
inline constexpr const char* kUnreachable = "无法连接同步远程仓库：";
inline constexpr const char* kAuthFailed = "同步身份验证失败：请检查 SSH 代理中的密钥或 HTTPS 令牌";
inline constexpr const char* kPushRejected = "远程仓库已有新的更改，推送被拒绝；请再同步一次";

struct SyncStatus {
  std::string remote;
  int auto_minutes = 0;
  int ahead = 0;  // local commits the remote lacks
  int behind = 0; // remote commits not merged here
  std::optional<base::TimePoint> last_sync;
  std::optional<std::string> last_error;
  bool running = false;
  std::vector<std::string> conflicts;
};
base::Json to_json(const SyncStatus& status);

// This machine's sync settings with the repository's state.
base::Result<SyncStatus> sync_status();

// Sets the remote ("" turns sync off) and the minutes between automatic syncs
// (0: none); a given token is kept in the secret service for the remote.
// An address that is not acceptable changes nothing.
base::Result<SyncStatus> sync_configure(const std::string& remote, int auto_minutes,
                                        const std::optional<std::string>& token);

struct SyncOutcome {
  SyncStatus status;
  bool changed = false; // the sync changed the notes
};

// Commits the local changes, fetches, merges, pushes. Only the local steps
// hold the storage lock; the network waits outside it, so saves go on. A
// failure is kept as the last error; the notes are left as they were or as
// a whole merge made them.
base::Result<SyncOutcome> sync_now();

// Whether a sync of this process is under way.
bool sync_running();

} // namespace twe::sync
