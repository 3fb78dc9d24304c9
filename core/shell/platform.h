#pragma once

#include "core/base/error.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace twe::shell {

struct TrayLabels {
  std::string show;
  std::string quit;
};

// What a host (desktop or browser) provides to the platform-independent shell.
class Platform {
public:
  virtual ~Platform() = default;

  // Labels of the open windows.
  virtual std::vector<std::string> window_labels() const = 0;
  // Sends an event with a JSON payload to one window; false when it could not be delivered.
  virtual bool emit_to(const std::string& label, const std::string& event,
                       const std::string& payload_json) = 0;
  // Runs `task` on the event-loop thread.
  virtual void run_on_main(std::function<void()> task) = 0;

  // Window control; a host whose windows have no native side may do nothing.
  virtual std::optional<bool> is_window_visible(const std::string& label) = 0;
  virtual void show_window(const std::string& label) = 0;
  // Shows, gives the keyboard focus and un-minimises.
  virtual void present_window(const std::string& label) = 0;
  virtual void hide_window(const std::string& label) = 0;
  // Closes a window without a further close request.
  virtual base::Status destroy_window(const std::string& label) = 0;
  // Asks the application to exit with `code`; the host's exit-request handler decides.
  virtual void request_exit(int code) = 0;

  // The tray icon. A host without a tray succeeds without showing anything.
  virtual bool has_tray_icon() const = 0;
  // Creates the icon with its two menu items; the error is the message the page shows.
  virtual base::Status create_tray_icon(const TrayLabels& labels) = 0;
  virtual void remove_tray_icon() = 0;

  // Prints window `label`'s page to `file` as A4 PDF without a dialog; `done`
  // gets the job's outcome (with its message) on the event-loop thread.
  virtual void print_to_pdf(const std::string& label, const std::filesystem::path& file,
                            std::function<void(base::Status)> done) = 0;
};

// Only the main window and the content windows the interface opens itself may
// call into the core.
bool is_permitted_window(const std::string& label);

} // namespace twe::shell
