#pragma once

#include <functional>
#include <string>
#include <vector>

namespace twe::shell {

// What a host (desktop or browser) provides to the platform-independent shell.
class Platform {
public:
  virtual ~Platform() = default;

  // Labels of the open windows.
  virtual std::vector<std::string> window_labels() const = 0;
  // Sends an event with a JSON payload to one window; false when it could not be delivered.
  virtual bool emit_to(const std::string &label, const std::string &event,
                       const std::string &payload_json) = 0;
  // Runs `task` on the event-loop thread.
  virtual void run_on_main(std::function<void()> task) = 0;
};

// Only the main window and the content windows the interface opens itself may
// call into the core.
bool is_permitted_window(const std::string &label);

} // namespace twe::shell
