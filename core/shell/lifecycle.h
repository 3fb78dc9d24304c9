#pragma once

#include "core/base/error.h"
#include "core/base/json.h"
#include "core/shell/platform.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace twe::shell {

// The save-before-close handshake: no window closes and the application does
// not quit until every page concerned has saved and said so.
class Lifecycle {
public:
  explicit Lifecycle(Platform& platform) : platform_(platform) {}

  // A window's close button, Ctrl+W or the page asking to close its window.
  void close_requested(const std::string& label);
  // An exit request of the application: true lets it proceed.
  bool exit_requested();
  void request_quit();
  // The page of window `label` answers a twe-save-before-close.
  base::Result<base::Json> finish_close(const std::string& label, bool quit,
                                        const std::string& request_id, bool success);
  void toggle_main_window();
  // A sync has ended: an exit that waited for it goes on.
  void sync_finished();
  // Window `label` went away without answering (its browser tab was closed or
  // killed): there is nothing left there to save, so it no longer holds up a
  // close or a quit.
  void window_closed(const std::string& label);

private:
  struct QuitRequest {
    std::string id;
    std::set<std::string> waiting;
  };
  void broadcast_cancelled();
  // The quit no longer waits for `label`; after the last window the exit goes
  // ahead, with `lock` released.
  void stop_waiting_for(const std::string& label, std::unique_lock<std::mutex>& lock);
  // With automatic sync on, syncs once more after the pages saved for a quit
  // and exits when it ends; false when there is nothing to sync.
  bool start_closing_sync();

  Platform& platform_;
  std::mutex mutex_;
  std::optional<QuitRequest> quit_request_;
  std::map<std::string, std::string> close_requests_;
  bool exit_allowed_ = false;
  // The exit was allowed while a sync ran: it happens when the sync ends,
  // so that a sync is never cut off between its steps.
  bool exit_waits_for_sync_ = false;
};

} // namespace twe::shell
