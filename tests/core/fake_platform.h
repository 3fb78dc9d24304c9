#pragma once

#include "core/shell/dispatcher.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace twe::test {

// A host with named windows that records the events sent to them and runs
// main-loop tasks when asked.
class FakePlatform : public shell::Platform {
public:
  struct Event {
    std::string window, name, payload;
  };

  std::vector<std::string> labels{"main"};
  std::vector<Event> events;

  std::vector<std::string> window_labels() const override { return labels; }
  bool emit_to(const std::string &label, const std::string &name,
               const std::string &payload) override;
  void run_on_main(std::function<void()> task) override;

  // Runs the posted tasks until `done` holds; false if it never did within a few seconds.
  bool run_until(const std::function<bool()> &done);

private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// A dispatcher with every command of the program bound, over a fake host.
struct Bridge {
  FakePlatform platform;
  shell::WorkerPool workers{2};
  shell::Dispatcher dispatcher{platform, workers};
  Bridge();

  // Calls a command from `window` and waits for its answer (async ones too).
  shell::Response call(std::string_view command,
                       const nlohmann::json &args = nlohmann::json::object(),
                       const std::string &window = "main");
};

} // namespace twe::test
