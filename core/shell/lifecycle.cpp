/*
 * Runs the save-before-close handshake with the pages. A close asks one window to save under a
 * fresh request id kept in close_requests_. A quit asks every window under one id and waits until
 * each reports success or closes. A failure from any page cancels what is pending and tells every
 * window. mutex_ guards this state and is released before the platform is asked to destroy a
 * window or exit. Once every window is done the program exits, after a final sync when auto sync
 * is set up.
 */
#include "core/shell/lifecycle.h"

#include "core/base/try.h"
#include "core/base/uuid.h"
#include "core/sync/sync_config.h"
#include "core/sync/sync_library.h"

#include <algorithm>
#include <thread>

namespace twe::shell {
namespace {

std::string close_request(bool quit, const std::string& id) {
  return base::dump_compact(base::Json{{"quit", quit}, {"requestId", id}});
}

} // namespace

void Lifecycle::close_requested(const std::string& label) {
  std::string id;
  {
    std::lock_guard lock(mutex_);
    // A second close of the same window, or any close during a pending quit, is ignored, because
    // the pending handshake already covers it.
    if (quit_request_ || close_requests_.contains(label))
      return;
    id = base::new_uuid();
    close_requests_[label] = id;
  }
  // If the page cannot be reached, the request is forgotten so a later close can try again.
  if (!platform_.emit_to(label, "twe-save-before-close", close_request(false, id))) {
    std::lock_guard lock(mutex_);
    close_requests_.erase(label);
  }
}

bool Lifecycle::exit_requested() {
  {
    std::lock_guard lock(mutex_);
    // While a sync runs, exit is refused and remembered. sync_finished then asks for it again.
    exit_waits_for_sync_ = sync::sync_running();
    if (exit_waits_for_sync_)
      return false;
    if (exit_allowed_)
      return true;
  }
  // With no windows there is nothing to save, so exit goes ahead.
  if (platform_.window_labels().empty())
    return true;
  request_quit();
  return false;
}

void Lifecycle::request_quit() {
  std::vector<std::string> labels;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    if (quit_request_)
      return;
    // The set of windows to wait for is fixed here. A window opened later is not waited for.
    labels = platform_.window_labels();
    id = base::new_uuid();
    quit_request_ = QuitRequest{id, {labels.begin(), labels.end()}};
  }
  const std::string payload = close_request(true, id);
  for (const auto& label : labels) {
    platform_.show_window(label);
    if (!platform_.emit_to(label, "twe-save-before-close", payload)) {
      {
        std::lock_guard lock(mutex_);
        quit_request_.reset();
      }
      broadcast_cancelled();
    }
  }
}

base::Result<base::Json> Lifecycle::finish_close(const std::string& label, bool quit,
                                                 const std::string& request_id, bool success) {
  std::unique_lock lock(mutex_);
  // A quit success counts only when its id matches the pending quit. A stale id gets null and
  // changes nothing.
  if (success && quit) {
    if (quit_request_ && quit_request_->id == request_id)
      stop_waiting_for(label, lock);
    return base::Json(nullptr);
  }
  if (success) {
    auto found = close_requests_.find(label);
    // A missing or mismatched id means this close was already handled or cancelled, so nothing is
    // destroyed.
    if (found == close_requests_.end() || found->second != request_id)
      return base::Json(nullptr);
    close_requests_.erase(found);
    lock.unlock();
    TWE_TRY(platform_.destroy_window(label));
    return base::Json(nullptr);
  }
  // Any failure cancels both the quit and this window's close, then tells every window.
  quit_request_.reset();
  close_requests_.erase(label);
  lock.unlock();
  broadcast_cancelled();
  return base::Json(nullptr);
}

void Lifecycle::window_closed(const std::string& label) {
  std::unique_lock lock(mutex_);
  close_requests_.erase(label);
  if (quit_request_)
    stop_waiting_for(label, lock);
}

void Lifecycle::stop_waiting_for(const std::string& label, std::unique_lock<std::mutex>& lock) {
  // This goes on only if this label was still awaited and was the last one. With {main, note}
  // waiting and main done, note remains, so nothing happens yet.
  if (!quit_request_->waiting.erase(label) || !quit_request_->waiting.empty())
    return;
  // Set before exiting, so a later exit_requested returns true at once.
  exit_allowed_ = true;
  lock.unlock();
  if (!start_closing_sync())
    platform_.request_exit(0);
}

void Lifecycle::toggle_main_window() {
  const auto labels = platform_.window_labels();
  if (std::find(labels.begin(), labels.end(), "main") == labels.end())
    return;
  // An unknown visibility counts as visible, so the window gets hidden.
  if (platform_.is_window_visible("main").value_or(true))
    platform_.hide_window("main");
  else
    platform_.present_window("main");
}

bool Lifecycle::start_closing_sync() {
  // Without readable settings there is no sync to wait for.
  const auto config = sync::read_sync_config();
  // No readable config, no remote, auto sync off (0 minutes) or a sync already running means no
  // final sync, so the caller exits directly.
  if (!config || config->remote.empty() || config->auto_minutes == 0 || sync::sync_running())
    return false;
  // The pages have saved: what they wrote goes out before the program ends.
  std::thread([this] {
    (void)sync::sync_now();
    // The sync's result is ignored. Exit follows on the main thread either way.
    platform_.run_on_main([this] { platform_.request_exit(0); });
  }).detach();
  return true;
}

void Lifecycle::sync_finished() {
  {
    std::lock_guard lock(mutex_);
    // Only an exit that was refused because of a running sync is retried here.
    if (!exit_waits_for_sync_)
      return;
    exit_waits_for_sync_ = false;
  }
  platform_.request_exit(0);
}

void Lifecycle::broadcast_cancelled() {
  for (const auto& label : platform_.window_labels())
    platform_.emit_to(label, "twe-close-cancelled", "null");
}

} // namespace twe::shell
