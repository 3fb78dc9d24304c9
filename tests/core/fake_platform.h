#pragma once

#include "core/shell/dispatcher.h"
#include "core/shell/lifecycle.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace twe::test {

// A host with named windows that records what is done to them and runs
// main-loop tasks when asked.
class FakePlatform : public shell::Platform {
public:
  struct Event {
    std::string window, name, payload;
  };

  std::vector<std::string> labels{"main"};
  std::vector<Event> events;
  // Windows whose events cannot be delivered.
  std::set<std::string> unreachable;
  std::set<std::string> hidden;
  // What happened to windows, in order: "show main", "present main", "hide main", "destroy main".
  std::vector<std::string> actions;
  std::optional<std::string> destroy_error;
  std::vector<int> exit_requests;
  std::optional<shell::TrayLabels> tray;
  std::optional<std::string> tray_error;
  // What a print writes to its file, or the error it answers instead.
  std::string printed = "%PDF-1.5\n%fake\n";
  std::optional<std::string> print_error;
  std::vector<std::filesystem::path> printed_files;

  std::vector<std::string> window_labels() const override { return labels; }
  bool emit_to(const std::string& label, const std::string& name,
               const std::string& payload) override;
  void run_on_main(std::function<void()> task) override;
  std::optional<bool> is_window_visible(const std::string& label) override;
  void show_window(const std::string& label) override;
  void present_window(const std::string& label) override;
  void hide_window(const std::string& label) override;
  base::Status destroy_window(const std::string& label) override;
  void request_exit(int code) override { exit_requests.push_back(code); }
  bool has_tray_icon() const override { return tray.has_value(); }
  base::Status create_tray_icon(const shell::TrayLabels& labels) override;
  void remove_tray_icon() override { tray.reset(); }
  void print_to_pdf(const std::string& label, const std::filesystem::path& file,
                    std::function<void(base::Status)> done) override;

  // Events sent to `window` with `name`, payloads in order.
  std::vector<std::string> payloads(const std::string& window, const std::string& name) const;

  // Runs the posted tasks until `done` holds; false if it never did within a few seconds.
  bool run_until(const std::function<bool()>& done);

private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

// A dispatcher with every command of the program bound, over a fake host.
struct Bridge {
  FakePlatform platform;
  shell::WorkerPool workers{2};
  shell::Dispatcher dispatcher{platform, workers};
  shell::Lifecycle lifecycle{platform};
  Bridge();

  // Calls a command from `window` and waits for its answer (async ones too).
  shell::Response call(std::string_view command,
                       const nlohmann::json& args = nlohmann::json::object(),
                       const std::string& window = "main");
};

} // namespace twe::test
